# Lua 5.3.6 from the upstream tarball (fetched by scripts/setup), built as a static library
# with 32-bit integers and single-precision floats and the 5.2 compatibility that brings bit32.
# It is compiled as C++ so that script errors unwind C++ frames properly.
# Patches of ours: the string-hash seed comes only from the run's generator, through the
# hook quill_lua_makeseed() (the stock seed mixes in memory addresses); the UTF-8 decoder
# refuses a sequence of more than three continuation bytes before it shifts the first byte
# into place, since the stock code shifts a 32-bit value by up to 35 bits first (undefined
# behaviour, reached by utf8.len on hostile strings) and refuses the sequence only then;
# finalisers run with the count hook on, so a script looping in __gc meets the run's step
# limit; the pattern matcher reports its steps to quill_lua_matchsteps() every
# QUILL_MATCH_STEPS calls of match(), since a backtracking pattern runs long in C alone; and the
# interpreter counts instructions for a count hook in a register, calling the debug code only
# when the hook is due (stock 5.3 calls it at every instruction, which doubles the time of a
# tight loop), and a coroutine counts on from the thread that resumes it (see
# quillon_patch_lua_vm_count); the bytecode loader copies a block straight from the buffer when
# the buffer holds it, inline (our reader hands a chunk over in one piece; stock 5.3 calls
# luaZ_read for every byte and number it reads).

set(QUILLON_LUA_SHA256 fc5fd69bb8736323f026672b1b7235da613d7177e72558893a0bdcd320466d60)
if(DEFINED ENV{QUILLON_CACHE})
  set(_lua_cache "$ENV{QUILLON_CACHE}")
elseif(DEFINED ENV{XDG_CACHE_HOME})
  set(_lua_cache "$ENV{XDG_CACHE_HOME}/quillon")
else()
  set(_lua_cache "$ENV{HOME}/.cache/quillon")
endif()
set(QUILLON_LUA_TARBALL "${_lua_cache}/lua-5.3.6.tar.gz" CACHE FILEPATH "The Lua 5.3.6 source tarball")

if(NOT EXISTS "${QUILLON_LUA_TARBALL}")
  message(FATAL_ERROR "Lua source not found at ${QUILLON_LUA_TARBALL}: run scripts/setup, "
                      "or set QUILLON_LUA_TARBALL to the lua-5.3.6.tar.gz you have")
endif()
file(SHA256 "${QUILLON_LUA_TARBALL}" _lua_sum)
if(NOT _lua_sum STREQUAL QUILLON_LUA_SHA256)
  message(FATAL_ERROR "${QUILLON_LUA_TARBALL} has SHA-256 ${_lua_sum}, expected ${QUILLON_LUA_SHA256}")
endif()

set(LUA_DIR "${CMAKE_BINARY_DIR}/lua-5.3.6")
# The stamp names the patch set, so a tree patched by an older set is extracted again.
set(_lua_stamp "${LUA_DIR}/.quillon-patched")
set(_lua_patch_set "patched: makeseed, utf8_decode, gc_hooks, match_steps, count_register, coroutine_count, load_block\n")
set(_lua_stamped "")
if(EXISTS "${_lua_stamp}")
  file(READ "${_lua_stamp}" _lua_stamped)
endif()
# Replaces the one occurrence of OLD in src/FILE by NEW; stops the build when OLD is not there
# exactly once, so a changed source is never half patched.
function(quillon_patch_lua file what old new)
  file(READ "${LUA_DIR}/src/${file}" _text)
  string(FIND "${_text}" "${old}" _first)
  string(FIND "${_text}" "${old}" _last REVERSE)
  if(_first EQUAL -1 OR NOT _first EQUAL _last)
    message(FATAL_ERROR "${file}: ${what} not found where expected")
  endif()
  string(REPLACE "${old}" "${new}" _text "${_text}")
  file(WRITE "${LUA_DIR}/src/${file}" "${_text}")
endfunction()

# The count hook's countdown lives in a local of luaV_execute ('hookleft', kept in a register),
# so that an instruction costs one decrement and test in place of the stock test of the hook
# mask. It is handed back to L->hookcount before anything that can run other code, look at
# the hooks or raise an error (calls, returns, metamethods, allocation, collection), and taken
# again after, so every instruction is counted as before, whatever runs in between. Without a
# count hook it only counts down to the next look at the hooks, 2^32 instructions away; so a
# hook set from outside the interpreter's own calls (a signal handler: we set none) takes
# effect at the next call, return, metamethod or allocation, not at once.
function(quillon_patch_lua_vm_count)
  quillon_patch_lua(lvm.c count_register [=[
#define Protect(x)	{ {x;}; base = ci->u.l.base; }

#define checkGC(L,c)  \
	{ luaC_condGC(L, L->top = (c),  /* limit of live values */ \
                         Protect(L->top = ci->top));  /* restore top */ \
           luai_threadyield(L); }
]=] [=[
/* quillon: the countdown of the count hook, in and out of L->hookcount (which the debug
   code keeps itself while a line hook is on) */
#define savehook()	{ if (!(L->hookmask & LUA_MASKLINE)) L->hookcount = hookleft; }
#define loadhook()	(hookleft = (L->hookmask & LUA_MASKLINE) ? 1 : L->hookcount)

#define Protect(x)	{ savehook(); {x;}; base = ci->u.l.base; loadhook(); }

#define checkGC(L,c)  \
	{ luaC_condGC(L, {L->top = (c); savehook();},  /* limit of live values */ \
                         {L->top = ci->top; base = ci->u.l.base; loadhook();});  /* restore top */ \
           luai_threadyield(L); }

/* quillon: the countdown ran out: the stock look at the hooks, then the next countdown */
static unsigned int quill_hookdue (lua_State *L) {
  if (L->hookmask & LUA_MASKLINE) {  /* the debug code counts: come back at every instruction */
    luaG_traceexec(L);
    return 1;
  }
  if (!(L->hookmask & LUA_MASKCOUNT))
    return UINT_MAX;  /* nothing to count for: look again when this runs out */
  L->hookcount = (L->basehookcount > 0);  /* due now (never with a count of 0, as stock) */
  luaG_traceexec(L);
  return (L->hookcount > 0) ? (unsigned int)L->hookcount : UINT_MAX;
}
]=])
  quillon_patch_lua(lvm.c count_register [=[
  if (L->hookmask & (LUA_MASKLINE | LUA_MASKCOUNT)) \
    Protect(luaG_traceexec(L)); \
]=] [=[
  if (--hookleft == 0) { \
    hookleft = quill_hookdue(L); \
    base = ci->u.l.base; \
  } \
]=])
  quillon_patch_lua(lvm.c count_register [=[
  StkId base;
  ci->callstatus |= CIST_FRESH;  /* fresh invocation of 'luaV_execute" */
]=] [=[
  StkId base;
  unsigned int hookleft;  /* quillon: instructions left until the hooks are due */
  ci->callstatus |= CIST_FRESH;  /* fresh invocation of 'luaV_execute" */
]=])
  quillon_patch_lua(lvm.c count_register [=[
  base = ci->u.l.base;  /* local copy of function's base */
]=] [=[
  base = ci->u.l.base;  /* local copy of function's base */
  loadhook();
]=])
  quillon_patch_lua(lvm.c count_register [=[
        Table *t = luaH_new(L);
        sethvalue(L, ra, t);
        if (b != 0 || c != 0)
          luaH_resize(L, t, luaO_fb2int(b), luaO_fb2int(c));
]=] [=[
        Table *t;
        savehook();  /* quillon: allocation can raise */
        t = luaH_new(L);
        sethvalue(L, ra, t);
        if (b != 0 || c != 0)
          luaH_resize(L, t, luaO_fb2int(b), luaO_fb2int(c));
        loadhook();
]=])
  quillon_patch_lua(lvm.c count_register [=[
          setivalue(ra, luaV_mod(L, ib, ic));
]=] [=[
          if (ic == 0) savehook();  /* quillon: luaV_mod raises */
          setivalue(ra, luaV_mod(L, ib, ic));
]=])
  quillon_patch_lua(lvm.c count_register [=[
          setivalue(ra, luaV_div(L, ib, ic));
]=] [=[
          if (ic == 0) savehook();  /* quillon: luaV_div raises */
          setivalue(ra, luaV_div(L, ib, ic));
]=])
  quillon_patch_lua(lvm.c count_register [=[
        if (luaD_precall(L, ra, nresults)) {  /* C function? */
          if (nresults >= 0)
            L->top = ci->top;  /* adjust results */
          Protect((void)0);  /* update 'base' */
]=] [=[
        savehook();  /* quillon */
        if (luaD_precall(L, ra, nresults)) {  /* C function? */
          if (nresults >= 0)
            L->top = ci->top;  /* adjust results */
          base = ci->u.l.base;  /* update 'base' */
          loadhook();
]=])
  quillon_patch_lua(lvm.c count_register [=[
        if (luaD_precall(L, ra, LUA_MULTRET)) {  /* C function? */
          Protect((void)0);  /* update 'base' */
]=] [=[
        savehook();  /* quillon */
        if (luaD_precall(L, ra, LUA_MULTRET)) {  /* C function? */
          base = ci->u.l.base;  /* update 'base' */
          loadhook();
]=])
  quillon_patch_lua(lvm.c count_register [=[
        b = luaD_poscall(L, ci, ra, (b != 0 ? b - 1 : cast_int(L->top - ra)));
]=] [=[
        savehook();  /* quillon */
        b = luaD_poscall(L, ci, ra, (b != 0 ? b - 1 : cast_int(L->top - ra)));
]=])
  quillon_patch_lua(lvm.c count_register [=[
        else {  /* try making all values floats */
]=] [=[
        else {  /* try making all values floats */
          savehook();  /* quillon: may raise */
]=])
  quillon_patch_lua(lvm.c count_register [=[
        h = hvalue(ra);
]=] [=[
        h = hvalue(ra);
        savehook();  /* quillon: allocation can raise */
]=])
  quillon_patch_lua(lvm.c count_register [=[
          luaC_barrierback(L, h, val);
        }
]=] [=[
          luaC_barrierback(L, h, val);
        }
        loadhook();
]=])
  quillon_patch_lua(lvm.c count_register [=[
          pushclosure(L, p, cl->upvals, base, ra);  /* create a new one */
]=] [=[
          { savehook(); pushclosure(L, p, cl->upvals, base, ra); loadhook(); }  /* quillon */
]=])
  # A coroutine goes on with the countdown of the thread that resumes it and hands it back,
  # as one thread would: each thread has its own, so coroutines that each end before theirs
  # runs out were never counted at all.
  quillon_patch_lua(ldo.c coroutine_count [=[
  status = luaD_rawrunprotected(L, resume, &nargs);
]=] [=[
  quill_sharecount(L, from);  /* quillon */
  status = luaD_rawrunprotected(L, resume, &nargs);
]=])
  quillon_patch_lua(ldo.c coroutine_count [=[
  L->nny = oldnny;  /* restore 'nny' */
  L->nCcalls--;
]=] [=[
  L->nny = oldnny;  /* restore 'nny' */
  quill_sharecount(from, L);  /* quillon */
  L->nCcalls--;
]=])
  quillon_patch_lua(ldo.c coroutine_count [=[
LUA_API int lua_resume (lua_State *L, lua_State *from, int nargs) {
]=] [=[
/* quillon: the count of a count hook passes between a coroutine and the thread that resumes
   it, when both have the same hook */
static void quill_sharecount (lua_State *to, lua_State *from) {
  if (to && from && (to->hookmask & from->hookmask & LUA_MASKCOUNT) &&
      to->hook == from->hook && to->basehookcount == from->basehookcount)
    to->hookcount = from->hookcount;
}


LUA_API int lua_resume (lua_State *L, lua_State *from, int nargs) {
]=])
endfunction()

if(NOT _lua_stamped STREQUAL _lua_patch_set)
  file(REMOVE_RECURSE "${LUA_DIR}")
  file(ARCHIVE_EXTRACT INPUT "${QUILLON_LUA_TARBALL}" DESTINATION "${CMAKE_BINARY_DIR}")
  file(READ "${LUA_DIR}/src/lstate.c" _lstate)
  string(FIND "${_lstate}" "  return luaS_hash(buff, p, h);\n" _at)
  if(_at EQUAL -1)
    message(FATAL_ERROR "lstate.c: makeseed not found where expected")
  endif()
  string(REPLACE "  return luaS_hash(buff, p, h);\n"
                 "  (void)buff; (void)p;\n  return h;  /* quillon: the hook's value alone */\n"
                 _lstate "${_lstate}")
  string(REPLACE "#if !defined(luai_makeseed)"
                 "extern \"C\" unsigned int quill_lua_makeseed(void);\n#define luai_makeseed() quill_lua_makeseed()\n#if !defined(luai_makeseed)"
                 _lstate "${_lstate}")
  file(WRITE "${LUA_DIR}/src/lstate.c" "${_lstate}")
  file(READ "${LUA_DIR}/src/lutf8lib.c" _lutf8)
  set(_utf8_shift "    res |= ((c & 0x7F) << (count * 5));  /* add first byte */\n")
  string(FIND "${_lutf8}" "${_utf8_shift}" _at)
  if(_at EQUAL -1)
    message(FATAL_ERROR "lutf8lib.c: utf8_decode not found where expected")
  endif()
  string(REPLACE "${_utf8_shift}"
                 "    if (count > 3) return NULL;  /* quillon: refused before the shift */\n${_utf8_shift}"
                 _lutf8 "${_lutf8}")
  file(WRITE "${LUA_DIR}/src/lutf8lib.c" "${_lutf8}")
  quillon_patch_lua_vm_count()
  quillon_patch_lua(lgc.c gc_hooks
    "    L->allowhook = 0;  /* stop debug hooks during GC metamethod */\n"
    "    /* quillon: hooks stay on, so the step limit also bounds finalisers */\n")
  quillon_patch_lua(lstrlib.c match_steps
    "  int matchdepth;  /* control for recursive depth (to avoid C stack overflow) */\n"
    "  int matchdepth;  /* control for recursive depth (to avoid C stack overflow) */\n  int quill_steps;  /* quillon: match() calls left before the next report */\n")
  quillon_patch_lua(lstrlib.c match_steps
    "  ms->matchdepth = MAXCCALLS;\n"
    "  ms->matchdepth = MAXCCALLS;\n  ms->quill_steps = QUILL_MATCH_STEPS;\n")
  quillon_patch_lua(lstrlib.c match_steps
    "    luaL_error(ms->L, \"pattern too complex\");\n"
    "    luaL_error(ms->L, \"pattern too complex\");\n  if (--ms->quill_steps == 0) ms->quill_steps = quill_lua_matchsteps(ms->L);\n")
  quillon_patch_lua(lstrlib.c match_steps
    "#include \"lualib.h\"\n"
    "#include \"lualib.h\"\n\nextern \"C\" int quill_lua_matchsteps(lua_State *L);  /* quillon */\n#define QUILL_MATCH_STEPS 1000\n")
  quillon_patch_lua(lundump.c load_block
    "static void LoadBlock (LoadState *S, void *b, size_t size) {\n"
    "static inline void LoadBlock (LoadState *S, void *b, size_t size) {\n")
  quillon_patch_lua(lundump.c load_block
    "  if (luaZ_read(S->Z, b, size) != 0)\n"
    "  ZIO *z = S->Z;\n  if (z->n >= size) {  /* quillon: the whole block is in the buffer */\n    if (size > 0) memcpy(b, z->p, size);\n    z->n -= size;\n    z->p += size;\n    return;\n  }\n  if (luaZ_read(S->Z, b, size) != 0)\n")
  file(WRITE "${_lua_stamp}" "${_lua_patch_set}")
endif()

set(_lua_core lapi lcode lctype ldebug ldo ldump lfunc lgc llex lmem lobject lopcodes lparser
    lstate lstring ltable ltm lundump lvm lzio lauxlib lbaselib lbitlib lcorolib ldblib liolib
    lmathlib loslib lstrlib ltablib lutf8lib loadlib linit)
set(LUA_SOURCES)
foreach(f ${_lua_core})
  list(APPEND LUA_SOURCES "${LUA_DIR}/src/${f}.c")
endforeach()
set_source_files_properties(${LUA_SOURCES} PROPERTIES LANGUAGE CXX)

add_library(lua53 STATIC ${LUA_SOURCES})
target_compile_definitions(lua53 PUBLIC LUA_32BITS LUA_COMPAT_5_2 PRIVATE LUA_USE_POSIX)
target_compile_options(lua53 PRIVATE -w)
target_include_directories(lua53 SYSTEM PUBLIC "${LUA_DIR}/src")
target_link_libraries(lua53 PUBLIC m)

# The licence notice of the interpreter we embed, taken from its own source, for the install.
file(READ "${LUA_DIR}/src/lua.h" _lua_h)
string(REGEX MATCH "\\* Copyright \\(C\\) 1994[^\n]*\n(\\*[^\n]*\n)*" _lua_notice "${_lua_h}")
if(NOT _lua_notice)
  message(FATAL_ERROR "no licence notice found in ${LUA_DIR}/src/lua.h")
endif()
string(REGEX REPLACE "\n\\*\\*\\*+\n$" "\n" _lua_notice "${_lua_notice}")
string(REGEX REPLACE "(^|\n)\\* ?" "\\1" _lua_notice "${_lua_notice}")
set(QUILLON_LUA_NOTICE "${CMAKE_BINARY_DIR}/LICENSE.lua")
file(CONFIGURE OUTPUT "${QUILLON_LUA_NOTICE}"
     CONTENT "Quillon embeds Lua 5.3.6 (https://www.lua.org), under this licence:\n\n${_lua_notice}")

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
# interpreter counts instructions for a count hook inline, calling the debug code only when the
# hook is due (stock 5.3 calls it at every instruction, which doubles the time of a tight loop);
# the bytecode loader copies a block straight from the buffer when the buffer holds it, inline
# (our reader hands a chunk over in one piece; stock 5.3 calls luaZ_read for every byte and
# number it reads).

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
set(_lua_patch_set "patched: makeseed, utf8_decode, gc_hooks, match_steps, count_inline, load_block\n")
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
  quillon_patch_lua(lvm.c count_inline
    "  if (L->hookmask & (LUA_MASKLINE | LUA_MASKCOUNT)) \\\n    Protect(luaG_traceexec(L)); \\\n"
    "  if (L->hookmask & (LUA_MASKLINE | LUA_MASKCOUNT)) { \\\n    if (!(L->hookmask & LUA_MASKLINE) && L->hookcount > 1) L->hookcount--; /* quillon */ \\\n    else Protect(luaG_traceexec(L)); \\\n  } \\\n")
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

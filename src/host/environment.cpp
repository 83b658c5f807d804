// The script environment of a run: the trimmed standard libraries, the text-only loader,
// the sandboxed `require` over the extension table and the built-in value-type modules,
// `exitcode`, globals, and class registration for the value types.
#include <strings.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "host/extensions.h"
#include "host/host.h"
#include "types/value_types.h"

namespace {

struct Library {
    const char *name;
    lua_CFunction open;
};

// The `io` library of a run: no files, only what the output functions add.
int open_io(lua_State *L) {
    lua_newtable(L);
    luaL_newmetatable(L, "FILE*");
    lua_pushvalue(L, -1);
    lua_setfield(L, -2, "__index");
    lua_pop(L, 1);
    return 1;
}

// `load` and `loadstring` accept text chunks only: a crafted binary chunk can corrupt the
// interpreter's memory. The mode argument is forced to "t"; everything else is the stock load.
int load_text_only(lua_State *L) {
    if (lua_gettop(L) < 3) lua_settop(L, 3);
    lua_pushliteral(L, "t");
    lua_replace(L, 3);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

void trim_base_library(lua_State *L) {
    for (const char *name : {"print", "dofile", "loadfile"}) {
        lua_pushnil(L);
        lua_setglobal(L, name);
    }
    lua_getglobal(L, "load");
    lua_pushcclosure(L, load_text_only, 1);
    lua_pushvalue(L, -1);
    lua_setglobal(L, "load");
    lua_setglobal(L, "loadstring");
    quillon::host::watch_finalisers(L);
}

// The `debug` library of a run holds `traceback` alone. The stock one reads and writes
// upvalues, locals, hooks, the registry and the metatable of any value: it hands out the raw
// loader behind `load` and lets a value of one type be read as another.
int open_debug(lua_State *L) {
    luaopen_debug(L);  // the stock table, used only to take `traceback` from
    lua_createtable(L, 0, 1);
    lua_getfield(L, -2, "traceback");
    lua_setfield(L, -2, "traceback");
    lua_remove(L, -2);
    return 1;
}

const Library kStandardLibraries[] = {
    {"coroutine", luaopen_coroutine}, {"table", luaopen_table}, {"io", open_io},
    {"string", luaopen_string},       {"math", luaopen_math},   {"utf8", luaopen_utf8},
    {"debug", open_debug},            {"bit32", luaopen_bit32},
};

// What `require` finds among the standard libraries (exact names).
const Library kRequireLibraries[] = {
    {"coroutine", luaopen_coroutine}, {"table", luaopen_table}, {"string", luaopen_string},
    {"math", luaopen_math},           {"utf8", luaopen_utf8},   {"debug", open_debug},
};

const Library kBuiltinModules[] = {
    {"octet", luaopen_octet}, {"ecdh", luaopen_ecdh}, {"aes", luaopen_aes},   {"ecp", luaopen_ecp},
    {"ecp2", luaopen_ecp2},   {"big", luaopen_big},   {"fp12", luaopen_fp12}, {"hash", luaopen_hash},
    {"json_codec", luaopen_json_codec},
};

const quill_extension *find_extension(const char *name) {
    for (const quill_extension *e = quill_extensions; e->name; e++)
        if (!strcasecmp(e->name, name)) return e;
    return nullptr;
}

int quill_require(lua_State *L) {
    int type = lua_type(L, 1);
    if (type != LUA_TSTRING && type != LUA_TNUMBER) return 0;
    const char *name = lua_tostring(L, 1);
    for (const Library &lib : kRequireLibraries) {
        if (std::strcmp(lib.name, name) != 0) continue;
        luaL_requiref(L, lib.name, lib.open, 1);
        return 1;
    }
    if (const quill_extension *entry = find_extension(name)) {
        lua_settop(L, 1);
        quill_exec_extension(L, entry);
        return 1;
    }
    for (const Library &lib : kBuiltinModules) {
        if (strcasecmp(lib.name, name) != 0) continue;
        luaL_requiref(L, name, lib.open, 1);
        func(L, "loaded %s", name);
        return 1;
    }
    warning(L, "required extension not found: %s", name);
    return 0;
}

int nop(lua_State *L) { lerror(L, "illegal instruction: require"); }

// exitcode(n): n without its fraction when it is a number or a numeric text, else -1.
int quill_exitcode(lua_State *L) {
    int isint = 0;
    lua_Integer i = lua_tointegerx(L, 1, &isint);
    if (isint) {
        EXITCODE = static_cast<int>(i);
        return 0;
    }
    int isnum = 0;
    lua_Number n = lua_tonumberx(L, 1, &isnum);
    if (!isnum || std::isnan(n)) {
        EXITCODE = -1;
        return 0;
    }
    n = std::trunc(n);
    EXITCODE = n >= 2147483647.0f ? 2147483647 : n <= -2147483648.0f ? (-2147483647 - 1) : static_cast<int>(n);
    return 0;
}

}  // namespace

namespace quillon::host {

void open_libraries(lua_State *L) {
    luaL_requiref(L, "_G", luaopen_base, 1);
    lua_pop(L, 1);
    trim_base_library(L);
    for (const Library &lib : kStandardLibraries) {
        luaL_requiref(L, lib.name, lib.open, 1);
        lua_pop(L, 1);
    }
}

}  // namespace quillon::host

extern "C" {

int lua_fatal(lua_State *L) {
    EXITCODE = 1;
    if (lua_gettop(L) == 0) lua_pushnil(L);
    return lua_error(L);
}

int quill_require_override(lua_State *L, int restricted) {
    lua_register(L, "exitcode", quill_exitcode);
    lua_register(L, "require", restricted ? nop : quill_require);
    return 1;
}

}  // extern "C"

namespace {

int load_chunk(lua_State *L, const char *text, size_t length, const char *name, const char *mode) {
    int status = luaL_loadbufferx(L, text, length, name, mode);
    switch (status) {
        case LUA_ERRSYNTAX: error(L, "%s syntax error: %s", "quill_load_string", name); break;
        case LUA_ERRMEM: error(L, "%s out of memory: %s", "quill_load_string", name); break;
        case LUA_ERRGCMM: error(L, "%s garbage collection error: %s", "quill_load_string", name); break;
        default: break;
    }
    return status;
}

}  // namespace

extern "C" {

int quill_load_string(lua_State *L, const char *text, size_t length, const char *name) {
    return load_chunk(L, text, length, name, "t");
}

// Entries of the built-in table may be precompiled by the build (see extensions.h).
int quill_exec_extension(lua_State *L, const quill_extension *entry) {
    if (!entry) lerror(L, "NULL variable in %s", "quill_exec_extension");
    if (load_chunk(L, entry->code, *entry->size, entry->name, "bt") == LUA_OK) {
        lua_call(L, 0, 1);
        func(L, "loaded %s", entry->name);
        return 1;
    }
    error(L, "%s", lua_tostring(L, -1));
    lerror(L, "%s %s", "quill_exec_extension", entry->name);
}

int quill_lua_init(lua_State *L) {
    func(L, "loading lua initialisation");
    const quill_extension *init = find_extension("init");
    if (!init) {
        lua_gc(L, LUA_GCCOLLECT, 0);
        return luaL_error(L, "Error loading lua init script");
    }
    return quill_exec_extension(L, init);
}

int quill_setenv(lua_State *L, const char *key, const char *value) {
    if (!value) {
        func(L, "setenv: NULL string detected");
        return 1;
    }
    if (!*value) {
        func(L, "setenv: empty value for key: %s", key);
        return 1;
    }
    lua_pushstring(L, value);
    lua_setglobal(L, key);
    return 0;
}

int quill_unset(lua_State *L, const char *name) {
    lua_pushnil(L);
    lua_setglobal(L, name);
    return 0;
}

void quill_add_function(lua_State *L, quill_cfunction function, const char *name) {
    if (!L || !function || !name) return;
    lua_register(L, name, function);
}

const char *quill_lua_findtable(lua_State *L, int index, const char *path) {
    lua_pushvalue(L, index == 0 ? -1 : index);
    const char *end;
    do {
        end = std::strchr(path, '.');
        if (!end) end = path + std::strlen(path);
        lua_pushlstring(L, path, static_cast<size_t>(end - path));
        if (lua_rawget(L, -2) == LUA_TNIL) {
            lua_pop(L, 1);
            lua_newtable(L);
            lua_pushlstring(L, path, static_cast<size_t>(end - path));
            lua_pushvalue(L, -2);
            lua_rawset(L, -4);
        } else if (!lua_istable(L, -1)) {
            lua_pop(L, 2);
            return path;
        }
        lua_remove(L, -2);
        path = end + 1;
    } while (*end == '.');
    return nullptr;
}

void quill_add_class(lua_State *L, const char *name, const luaL_Reg *class_functions,
                     const luaL_Reg *object_functions) {
    char meta[512];
    std::snprintf(meta, sizeof meta, "quillon.%s", name);
    luaL_newmetatable(L, meta);
    lua_pushvalue(L, -1);
    lua_setfield(L, -2, "__index");
    if (object_functions) luaL_setfuncs(L, object_functions, 0);
    quillon::host::note_class_finaliser(L, -1);
    lua_pop(L, 1);

    luaL_getsubtable(L, LUA_REGISTRYINDEX, LUA_LOADED_TABLE);
    if (lua_getfield(L, -1, name) != LUA_TTABLE) {
        lua_pop(L, 1);
        lua_pushglobaltable(L);
        if (quill_lua_findtable(L, 0, name) != nullptr) {
            luaL_error(L, "name conflict for module '%s'", name);
            return;
        }
        lua_remove(L, -2);
        lua_pushvalue(L, -1);
        lua_setfield(L, -3, name);
    }
    lua_remove(L, -2);
    if (class_functions) luaL_setfuncs(L, class_functions, 0);
}

}  // extern "C"

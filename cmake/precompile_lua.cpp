// Build tool: compiles one embedded script into the interpreter's bytecode, so a run
// does not parse the runtime library afresh. Usage: precompile_lua NAME SOURCE OUTPUT.
//
// The chunk is named NAME exactly as the loader names a source entry, and the dump keeps
// its debug information, so error messages read [string "NAME"]:LINE: either way. The
// tool links the library's own interpreter build (32-bit numbers), whose loader checks
// the bytecode header against its own sizes.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "lauxlib.h"
#include "lua.h"

// The interpreter's string-hash seed hook. Hashing order never reaches a dump (constants
// are written in the order the parser meets them), so any fixed value will do.
extern "C" unsigned int quill_lua_makeseed(void) { return 0; }

// The pattern matcher's report of its steps: no run, no limit.
extern "C" int quill_lua_matchsteps(lua_State *) { return 1000; }

namespace {

int write_chunk(lua_State *, const void *data, size_t size, void *out) {
    auto *file = static_cast<std::ofstream *>(out);
    file->write(static_cast<const char *>(data), static_cast<std::streamsize>(size));
    return file->good() ? 0 : 1;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s NAME SOURCE OUTPUT\n", argv[0]);
        return 2;
    }
    const char *name = argv[1];
    std::ifstream in(argv[2], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[2]);
        return 1;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    lua_State *L = luaL_newstate();
    if (!L) return 1;
    int status = luaL_loadbufferx(L, text.data(), text.size(), name, "t");
    if (status != LUA_OK) {
        std::fprintf(stderr, "%s\n", lua_tostring(L, -1));
        lua_close(L);
        return 1;
    }
    std::string tmp = std::string(argv[3]) + ".tmp";
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    bool ok = out && lua_dump(L, write_chunk, &out, 0) == 0;
    out.close();
    lua_close(L);
    if (!ok || !out || std::rename(tmp.c_str(), argv[3]) != 0) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[3]);
        std::remove(tmp.c_str());
        return 1;
    }
    return 0;
}

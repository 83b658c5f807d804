// The module json_codec: the native half of the json script.
#include "types/json_codec.h"

extern "C" int luaopen_json_codec(lua_State *L) {
    using namespace quillon::types::json;
    static const luaL_Reg functions[] = {
        {"decode", ljson_decode},
        {"encode", ljson_encode},
        {"encode_converted", ljson_encode_converted},
        {nullptr, nullptr},
    };
    luaL_newlib(L, functions);
    return 1;
}

// The OCTET class: module functions and methods, in registration order. As module functions
// hex, base64, url64, base58, string, str and bin read texts; as methods they write them.
#include "types/octet_internal.h"

namespace {

using namespace quillon::octet_binding;

// The functions read their value from argument 1, so one native function serves both call forms:
// O.chop(o, n) here and o:chop(n) through the methods. Base45 writing is reachable only as a
// method. The null pair ends the list.
const luaL_Reg kModuleFunctions[] = {
    {"new", newoctet},
    {"zero", zero},
    {"concat", concat_n},
    {"xor", xor_n},
    {"chop", chop},
    {"sub", sub},
    {"is_base64", lua_is_base64},
    {"is_url64", lua_is_url64},
    {"is_base58", lua_is_base58},
    {"is_hex", lua_is_hex},
    {"is_bin", lua_is_bin},
    {"from_number", from_number},
    {"from_base64", from_base64},
    {"from_base45", from_base45},
    {"from_url64", from_url64},
    {"from_base58", from_base58},
    {"from_string", from_string},
    {"from_str", from_string},
    {"from_rawlen", from_rawlen},
    {"from_hex", from_hex},
    {"from_bin", from_bin},
    {"from_mnemonic", from_mnemonic},
    {"base64", from_base64},
    {"url64", from_url64},
    {"base58", from_base58},
    {"string", from_string},
    {"str", from_string},
    {"hex", from_hex},
    {"bin", from_bin},
    {"to_hex", to_hex},
    {"to_base64", to_base64},
    {"to_url64", to_url64},
    {"to_base58", to_base58},
    {"to_string", to_string},
    {"to_str", to_string},
    {"to_array", to_array},
    {"to_octet", to_octet},
    {"to_bin", to_bin},
    {"to_mnemonic", to_mnemonic},
    {"random", new_random},
    {"entropy", entropy},
    {"bytefreq", entropy_bytefreq},
    {"hamming", bitshift_hamming_distance},
    {"popcount_hamming", popcount_hamming_distance},
    {"to_segwit", to_segwit_address},
    {"from_segwit", from_segwit_address},
    {nullptr, nullptr},
};

// Lua looks for __concat and __bxor on either operand, so the OCTET may stand on the right and
// argument 1 may be a string or number; both functions accept that. __eq differs from the eq
// method: Lua calls it only for two userdata, so comparing with a string by == is false without
// conversion, while o:eq converts the string first. __gc must stay bound to o_destroy, which wipes
// the bytes before the block is freed.
const luaL_Reg kMethods[] = {
    {"chop", chop},
    {"sub", sub},
    {"reverse", reverse},
    {"fill", filloctet},
    {"hex", to_hex},
    {"base64", to_base64},
    {"url64", to_url64},
    {"base58", to_base58},
    {"base45", to_base45},
    {"string", to_string},
    {"octet", to_octet},
    {"str", to_string},
    {"array", to_array},
    {"bin", to_bin},
    {"eq", eq},
    {"pad", pad},
    {"max", max},
    {"entropy", entropy},
    {"bytefreq", entropy_bytefreq},
    {"hamming", bitshift_hamming_distance},
    {"popcount_hamming", popcount_hamming_distance},
    {"segwit", to_segwit_address},
    {"mnemonic", to_mnemonic},
    {"__len", size},
    {"__concat", concat_n},
    {"__bxor", xor_n},
    {"__eq", eq},
    {"__gc", o_destroy},
    {"__tostring", to_base64},
    {nullptr, nullptr},
};

}  // namespace

extern "C" int luaopen_octet(lua_State *L) {
    // The class name registered from this short name has to agree with OCTET_CLASS. The module
    // table left on the stack is the single result.
    quill_add_class(L, "octet", kModuleFunctions, kMethods);
    return 1;
}

// The OCTET native interface: creation limits, the implicit conversion (which leaves the
// caller's stack alone and keeps its converted values alive), the log lines of failures, and
// the codec functions over the record that hosts call.
#include <cstring>
#include <string>
#include <vector>

#include "quillon_run.h"
#include "types/octet.h"

using testrun::capture;
using testrun::has;

namespace {

// Holds one started context for a test. The destructor finishes it, so a test left early by an
// ASSERT still cleans up.
struct Machine {
    quill_context *ctx = testrun::start("verbose=3");
    ~Machine() { testrun::finish(ctx); }
    lua_State *L() const { return ctx->lua; }
};

// Copies by length and not up to a terminator, so zero bytes inside the record are kept. The
// length must not be negative: -1 would be cast to a huge size.
std::string bytes(const octet *o) { return std::string(o->val, static_cast<size_t>(o->len)); }

// convert(a, b, ...): converts every argument, collects garbage, and (when the last argument
// is a function) calls it in between, then checks each record still holds its bytes.
int convert_and_collect(lua_State *L) {
    // The argument count is taken once: it bounds the loops and is also the height the stack must
    // still have after each conversion.
    int top = lua_gettop(L);
    // These are raw pointers the collector cannot see, so they keep nothing alive; only what o_arg
    // itself anchors does. The strings in seen are independent copies to compare with later.
    std::vector<const octet *> records;
    std::vector<std::string> seen;
    for (int i = 1; i <= top; i++) {
        if (lua_isfunction(L, i)) continue;
        const octet *o = o_arg(L, i);
        records.push_back(o);
        seen.push_back(bytes(o));
        if (lua_gettop(L) != top) return luaL_error(L, "o_arg changed the stack");
    }
    // The function is pushed as a copy, since lua_call removes what it calls and the arguments
    // must stay in place. Whatever the script converts and finishes here must not release the
    // records gathered above.
    if (top > 0 && lua_isfunction(L, top)) {
        lua_pushvalue(L, top);
        lua_call(L, 0, 0);
    }
    // Two full cycles, because Lua only runs the finalizer of a dead object in the first one and
    // frees its memory in the next.
    lua_gc(L, LUA_GCCOLLECT, 0);
    lua_gc(L, LUA_GCCOLLECT, 0);
    for (size_t k = 0; k < records.size(); k++) {
        // Fresh allocations would reuse a freed block and overwrite it.
        for (int j = 0; j < 64; j++) lua_pop(L, (lua_pushstring(L, std::string(records[k]->len + 1, 'z').c_str()), 1));
        // The number in the message counts converted records, so it differs from the argument
        // position if a function came earlier.
        if (bytes(records[k]) != seen[k]) return luaL_error(L, "converted argument %d was freed", static_cast<int>(k + 1));
    }
    for (int i = 1; i <= top; i++)
        if (lua_isstring(L, i) && !lua_isinteger(L, i) && lua_type(L, i) == LUA_TNUMBER) return luaL_error(L, "?");
    // Functions are not counted but nil is: ('abc', 42, nil, octet) gives 4, and a string followed
    // by a function gives 1. The scripts assert these counts.
    lua_pushinteger(L, static_cast<lua_Integer>(records.size()));
    return 1;
}

TEST(OctetArg, ConvertedValuesLiveUntilTheCallReturnsAndTheStackIsUntouched) {
    Machine m;
    lua_register(m.L(), "convert", convert_and_collect);
    std::string script =
        "local O = require'octet'\n"
        "assert(convert('abc', 42, nil, O.from_hex('01')) == 4)\n"
        // a native call that runs a script in the middle, which converts at the same depth
        "assert(convert(string.rep('x', 1000), function() for i = 1, 200 do convert('y' .. i) end end) == 1)\n"
        "local n = 7\n"
        "convert(n)\n"
        "assert(math.type(n) == 'integer')\n"
        "for i = 1, 2000 do convert(string.rep('q', 1000), i) end\n";
    // An empty result means the script ran through; a failed assert or an error raised by convert
    // shows up as a mismatch here.
    EXPECT_EQ(testrun::lua(m.ctx, script), "");
}

// The interpreter frees and reallocates its call records as the collector runs; the anchors
// of finished calls must go with them, also across errors and coroutines.
TEST(OctetArg, AnchorsOfFinishedCallsDoNotPileUp) {
    Machine m;
    lua_register(m.L(), "convert", convert_and_collect);
    // The first round lets memory settle, and the last is compared with it after 40000 further
    // iterations. The limit of 4 KB is then about 0.1 byte per iteration, so even a tiny anchor
    // left by each call would exceed it. The pcall lines cover calls ended by an error, and every
    // thousandth turn converts inside a coroutine.
    std::string script =
        "local O = require'octet'\n"
        "local function round()\n"
        "  for i = 1, 10000 do\n"
        "    O.xor('a' .. i, 'b') pcall(O.new, {}) pcall(O.from_base58, 'abc' .. i)\n"
        "    if i % 1000 == 0 then coroutine.wrap(function() convert('c' .. i) end)() end\n"
        "  end\n"
        "  collectgarbage() collectgarbage()\n"
        "  return collectgarbage('count')\n"
        "end\n"
        "local first = round()\n"
        "for _ = 1, 3 do round() end\n"
        "local last = round()\n"
        "assert(last - first < 4, 'memory grew from ' .. first .. ' to ' .. last .. ' KB')\n";
    // Some conversions fail on purpose and log: 'abc10', for one, holds a 0, which is no base58
    // digit. The text is dropped to keep the test output readable.
    testing::internal::CaptureStderr();
    std::string result = testrun::lua(m.ctx, script);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, "");
}

TEST(OctetArg, RefusesOtherValuesWithTheirTypeName) {
    Machine m;
    // The lambda turns the script's error text into a status, 0 for none and 1 for some, so 1 is
    // the wanted result here.
    auto r = capture([&] { return testrun::lua(m.ctx, "require'octet'.xor('a', {})").empty() ? 0 : 1; });
    EXPECT_EQ(r.result, 1);
    EXPECT_TRUE(has(r.err, "Error in argument #2")) << r.err;
    EXPECT_TRUE(has(r.err, "o_arg: cannot convert table to quilon.octet")) << r.err;
}

TEST(OctetNative, CreationLimitsAndCopies) {
    Machine m;
    lua_State *L = m.L();
    octet *o = o_new(L, 10);
    EXPECT_EQ(o->len, 0);
    EXPECT_EQ(o->max, 10);
    // o_new leaves the new octet on top of the stack, and the pointer it returns is that same
    // object.
    EXPECT_EQ(o_test(L, -1), o);
    // The zero in the middle shows that the given length counts and not the terminator: three
    // bytes go in, and 610062 comes out as hex below.
    const char text[] = "a\0b";
    octet *p = push_buffer_to_octet(L, text, 3);
    EXPECT_EQ(bytes(p), std::string(text, 3));
    EXPECT_EQ(p->max, 3);
    octet *d = o_dup(L, p);
    EXPECT_EQ(bytes(d), bytes(p));
    // A duplicate gets one byte of capacity more than its length, 4 for 3, while the octet made
    // from a buffer above has exactly 3.
    EXPECT_EQ(d->max, 4);
    push_octet_to_hex_string(L, d);
    EXPECT_STREQ(lua_tostring(L, -1), "610062");
    push_octet_to_hex_string(L, o);
    EXPECT_STREQ(lua_tostring(L, -1), "");
    // The octets lose their stack slots here and may be collected, so o, p and d must not be used
    // below.
    lua_settop(L, 0);

    // The two sizes just outside the accepted range, one on each side.
    for (int size : {-1, MAX_OCTET + 1}) {
        auto r = capture([&] {
            // A refused size raises a Lua error, so o_new has to run under lua_pcall; unprotected,
            // the error would end in Lua's panic handler and abort the test program. A lambda used
            // as a C function cannot capture, hence the size travels as a Lua argument.
            lua_pushcfunction(L, [](lua_State *L) {
                o_new(L, static_cast<int>(lua_tointeger(L, 1)));
                return 1;
            });
            lua_pushinteger(L, size);
            int status = lua_pcall(L, 1, 1, 0);
            lua_settop(L, 0);
            return status;
        });
        EXPECT_NE(r.result, LUA_OK);
        EXPECT_TRUE(has(r.err, size < 0 ? "Cannot create octet, size less than zero"
                                         : "Cannot create octet, size too big: 4096001"))
            << r.err;
        EXPECT_TRUE(has(r.err, "execution aborted"));
    }
}

// Failures that log a line and return false, or log before raising, and debug lines.
TEST(OctetLog, LinesOfSoftFailuresAndChecks) {
    struct Case {
        const char *script;
        // Pieces of text that must each appear somewhere in the captured output; their order is
        // not checked.
        std::vector<const char *> lines;
    };
    // Calls that raise are wrapped in pcall, so every script is expected to finish. Sizes are
    // picked to reach one check: 17 bytes is no BIP39 entropy size (16, 20, 24, 28 or 32), 17 is
    // one above the highest segwit version, and '\200' is a Lua decimal escape for a byte with its
    // high bit set.
    const std::vector<Case> cases = {
        {"O.from_hex('abc')", {"hex sequence invalid"}},
        {"O.from_hex({})", {"from_hex :: invalid argument"}},
        {"O.from_hex('abcd')", {"hex string sequence length: 4"}},
        {"O.from_hex(string.rep('a', 4096002))", {"hex sequence too long: 4096002 bytes"}},
        {"O.from_mnemonic('abandon')", {"from_mnemonic :: words cannot be encoded with bip39 format"}},
        {"O.from_mnemonic(true)", {"from_mnemonic :: invalid argument"}},
        {"O.from_segwit('bc1')", {"from_segwit_address :: not bech32 address"}},
        {"O.from_segwit({})", {"from_segwit_address :: invalid argument"}},
        {"O.zero(17):mnemonic()", {"to_mnemonic :: cannot be encoded to mnemonic"}},
        {"O.zero(33):mnemonic()", {"to_mnemonic :: octet bigger than 32 bytes cannot be encoded to mnemonic"}},
        {"O.zero(1):segwit(17)",
         {"to_segwit_address :: invalid argument", "Invalid segwit version: 17", "Invalid size for segwit address: 1"}},
        {"O.zero(20):segwit(0, 'BCD')", {"Invalid human readable part: BCD"}},
        {"O.zero(3)", {"Creating a zero filled octet of 3 bytes"}},
        {"O.is_hex('x')", {"string is not a valid hex sequence"}},
        {"O.is_base64('x')", {"string is not a valid base64 sequence"}},
        {"O.is_url64('x')", {"string is not a valid url64 sequence"}},
        {"O.is_bin('x')", {"string is not a valid binary sequence"}},
        {"O.is_base58('0')", {"invalid base58 digit", "string is not a valid base58 sequence"}},
        {"O.is_base58('\\200')", {"high-bit set on invalid digit"}},
        {"pcall(O.from_base58, 'l')", {"invalid base58 digit", "base58 string contains invalid characters"}},
        {"pcall(O.from_bin, 'x')", {"invalid binary sequence size: 0", "operation aborted"}},
        {"pcall(O.from_bin, string.rep('1', 2048001))", {"invalid binary sequence size: 2048001"}},
        {"pcall(O.hamming, 'a', 'ab')", {"Cannot measure hamming distance of octets of different lengths"}},
    };
    for (const Case &c : cases) {
        // A new context for each case, so no state set by one script can affect the next.
        Machine m;
        std::string script = std::string("O = require'octet' ") + c.script;
        auto r = capture([&] { return testrun::lua(m.ctx, script).empty() ? 0 : 1; });
        EXPECT_EQ(r.result, 0) << c.script;
        for (const char *line : c.lines) EXPECT_TRUE(has(r.err, line)) << c.script << " lacks " << line << "\n" << r.err;
    }
}

// The record's length and capacity reach the byte codecs; the results come back into it.
struct Base64Case {
    // The text is both the expected encoding of bytes and the input for decoding.
    std::string bytes, text;
    int capacity;  // of the decoding record
    std::string decoded;
};

TEST(OctetCodecs, Base64ThroughTheRecord) {
    const std::vector<Base64Case> cases = {
        {"", "", 8, ""},
        {"f", "Zg==", 8, "f"},
        {"foobar", "Zm9vYmFy", 8, "foobar"},
        {"foobar", "Zm9vYmFy", 4, "foob"},  // never past the record's capacity
        {"foobar", "Zm9vYmFy", 0, ""},
    };
    for (const auto &c : cases) {
        std::string in(c.bytes);
        // The record only points into the string, which must therefore outlive it. Length and
        // capacity are equal, so there is no spare room behind the data.
        octet w{static_cast<int>(in.size()), static_cast<int>(in.size()), in.data()};
        // Four characters for each started group of three bytes, plus the terminator: 1 byte needs
        // 5, 6 bytes need 9, none needs 1. The filler is not zero, so the comparison fails if the
        // encoder leaves out the terminator.
        std::string text(static_cast<size_t>(4 * ((w.len + 2) / 3) + 1), '\x5a');
        OCT_tobase64(text.data(), &w);
        EXPECT_STREQ(text.c_str(), c.text.c_str());

        // The 15 extra bytes are guards behind the stated capacity, and they keep the buffer real
        // when the capacity is 0.
        std::vector<char> buf(static_cast<size_t>(c.capacity) + 15, '\x5a');
        // The length starts at -1, so a decoder that never sets it is caught by the check below.
        octet r{-1, c.capacity, buf.data()};
        OCT_frombase64(&r, c.text.c_str());
        ASSERT_GE(r.len, 0) << c.text;
        EXPECT_EQ(std::string(buf.data(), static_cast<size_t>(r.len)), c.decoded) << c.text;
        // With capacity 4, "foob" fills indexes 0 to 3 and the bytes from 4 to 18 must still hold
        // the filler.
        for (size_t i = static_cast<size_t>(c.capacity); i < buf.size(); i++) EXPECT_EQ(buf[i], '\x5a') << c.text;
    }
}

TEST(OctetCodecs, MnemonicSetsTheRecordLength) {
    // Eleven words; the one added by each case makes twelve. Twelve words of 11 bits are 132 bits:
    // 128 of entropy, the 16 bytes expected below, and 4 of checksum.
    const std::string abandon = "abandon abandon abandon abandon abandon abandon abandon abandon "
                                "abandon abandon abandon ";
    struct Case {
        std::string phrase;
        int ok, len;
    } cases[] = {
        {abandon + "about", 1, 16},
        {abandon + "zoo", 0, 16},  // read, but the checksum fails: the entropy is kept
        {"abandon", 0, -1},        // not read: the record is left as it was
    };
    for (const auto &c : cases) {
        char buf[32];
        std::memset(buf, 0x5a, sizeof buf);
        octet o{-1, 32, buf};
        // The output pointer is the record's own buffer, so the entropy lands in the record while
        // the call sets its length.
        EXPECT_EQ(mnemonic_check_and_bits(c.phrase.c_str(), &o, o.val), c.ok) << c.phrase;
        EXPECT_EQ(o.len, c.len) << c.phrase;
    }
    char buf[32];
    // Without a record the call returns 0, even for a valid phrase and a usable buffer.
    EXPECT_EQ(mnemonic_check_and_bits((abandon + "about").c_str(), nullptr, buf), 0);
}

}  // namespace

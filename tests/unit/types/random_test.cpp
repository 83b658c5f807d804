// The run's generator as scripts see it: where in the stream each value comes from, and the
// repeatability of seeded runs.
#include <sstream>
#include <string>
#include <vector>

#include "json_lite.h"
#include "quillon_run.h"

namespace {

// Runs a Lua script and returns what it printed (into a buffer, where every printed
// argument is followed by a newline).
std::string run(const std::string &script, const std::string &conf) {
    // Zero-filled, and returned as a C string, so the result ends at the first zero byte.
    std::vector<char> out(1 << 16, 0);
    testing::internal::CaptureStderr();
    int rc = quillon_exec_tobuf(const_cast<char *>(script.c_str()), const_cast<char *>(conf.c_str()), nullptr,
                                nullptr, out.data(), out.size(), nullptr, 0);
    // The capture is closed before returning because googletest allows only one at a time, and the
    // tests call run repeatedly.
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(rc, 0) << script;
    return out.data();
}

// A seed and the bytes the generator yields from it, starting at offset 0.
struct Stream {
    std::string seed_hex;
    std::vector<uint8_t> bytes;
};

// The reference stream for the seed 00 01 02 ... 3f.
Stream reference() {
    const testjson::Value vectors = testjson::load_vectors("csprng.json");
    for (const auto &c : vectors["cases"].items) {
        // rfind with position 0 tests for a prefix. The first matching case wins.
        if (c["op"].str() != "rand_byte_stream" || c["seed"].str().rfind("000102", 0) != 0) continue;
        return {c["seed"].str(), testjson::unhex(c["bytes"].str())};
    }
    ADD_FAILURE() << "no reference stream";
    // The empty stream makes the caller's size check stop the test before it indexes into the
    // bytes.
    return {};
}

// Writes each byte in decimal with a space after it, the last one included, exactly as show does
// in the scripts. The range must lie within the vector.
std::string numbers(const std::vector<uint8_t> &v, size_t from, size_t count) {
    std::ostringstream s;
    for (size_t i = from; i < from + count; i++) s << int(v[i]) << " ";
    return s.str();
}

const char kPrintTable[] = "local function show(t) local s = {} for i = 1, #t do s[#s + 1] = t[i] .. ' ' end "
                           "return table.concat(s) end\n";

// With a configured seed: 4 bytes seed the string hash, the next 256 are runtime_random256,
// and the script's draws follow (the start-up script draws nothing yet).
TEST(RandomStream, ValuesComeFromTheirPlaceInTheStream) {
    Stream ref = reference();
    ASSERT_EQ(ref.bytes.size(), 2048u);
    std::string conf = "verbose=0,rngseed=hex:" + ref.seed_hex;
    std::string script = std::string(kPrintTable) +
                         "print(show(runtime_random256()))\n"
                         "local t = {} for i = 1, 8 do t[i] = random_int8() end print(show(t))\n"
                         "print(random_int16() .. ' ' .. random_int32())\n"
                         "print(require'octet'.random(4):hex())\n"
                         "print(math.random() .. ' ' .. math.random(1000))\n"
                         "print(RNGSEED:hex())\n";
    // The script joins its values with '..', so each print gives one line and the reads below
    // follow the order of the prints.
    std::istringstream out(run(script, conf));
    std::string line;
    std::getline(out, line);
    EXPECT_EQ(line, numbers(ref.bytes, 4, 256));
    std::getline(out, line);
    EXPECT_EQ(line, numbers(ref.bytes, 260, 8));
    // Offset 268 is 4 + 256 + 8. The draws that follow take 2, 4, 4, 3 and 4 bytes, which puts
    // them at 268, 270, 274, 278 and 281; adding or reordering a draw in the script moves all
    // later offsets.
    const uint8_t *b = ref.bytes.data() + 268;
    int u16 = b[0] | b[1] << 8;
    // The top byte is made unsigned before the shift, since it may reach the sign bit; the cast
    // then gives the signed value, so 00 00 00 80 becomes -2147483648.
    int32_t i32 = static_cast<int32_t>(b[2] | b[3] << 8 | b[4] << 16 | static_cast<uint32_t>(b[5]) << 24);
    std::getline(out, line);
    EXPECT_EQ(line, std::to_string(u16) + " " + std::to_string(i32));
    std::getline(out, line);
    EXPECT_EQ(line, testjson::hex(ref.bytes.data() + 274, 4));
    // math.random(): 3 bytes as u / 2^24; math.random(1000): 4 bytes, kept when below the
    // largest multiple of 1000 under 2^32, then 1 + x mod 1000.
    const uint8_t *f = ref.bytes.data() + 278;
    float r = static_cast<float>(f[0] | f[1] << 8 | f[2] << 16) / 16777216.0f;
    char shown[32];
    // The digits must match the way the interpreter turns its numbers into text, as the lines are
    // compared as strings.
    snprintf(shown, sizeof shown, "%.7g", r);
    const uint8_t *x = ref.bytes.data() + 281;
    uint64_t v = x[0] | x[1] << 8 | x[2] << 16 | static_cast<uint64_t>(x[3]) << 24;
    // A rejected draw would take further bytes from the stream, and the value computed here would
    // no longer be the one returned.
    ASSERT_LT(v, 4294967000u) << "the reference draw would be rejected; pick another";
    std::getline(out, line);
    EXPECT_EQ(line, std::string(shown) + " " + std::to_string(1 + v % 1000));
    std::getline(out, line);
    EXPECT_EQ(line, ref.seed_hex);
}

TEST(RandomStream, SixteenBitsAreTwoBytesInDrawingOrder) {
    std::string conf = "verbose=0,rngseed=hex:" + std::string(128, 'a');
    // Each run starts again at the same stream position, so both forms see the same two bytes. The
    // first is the low one: 0x34 then 0x12 gives 4660.
    std::string eight = run("local a, b = random_int8(), random_int8() print(a + 256 * b)", conf);
    EXPECT_EQ(eight, run("print(random_int16())", conf));
    EXPECT_EQ(eight, run("print(random())", conf));
}

TEST(RandomStream, SeededRunsRepeatAndOtherSeedsDiffer) {
    // The order of pairs over string keys depends on the string hash, so printing it also covers
    // the bytes that seed the hash, not only the later draws.
    std::string script = std::string(kPrintTable) +
                         "local t = {} for i = 1, 40 do t['k' .. i] = i end\n"
                         "local order = {} for k in pairs(t) do order[#order + 1] = k .. ' ' end\n"
                         "print(table.concat(order))\n"
                         "print(show(runtime_random256()))\n"
                         "print(random_int8(), random16(), random32(), math.random(), math.random(5, 50))\n"
                         "print(require'octet'.random(32):hex(), RNGSEED:hex())\n";
    std::string a = "verbose=0,rngseed=hex:" + std::string(128, '5');
    // Only the last hex digit differs, so the final byte of the seed must matter too.
    std::string b = "verbose=0,rngseed=hex:" + std::string(127, '5') + "6";
    std::string first = run(script, a);
    EXPECT_EQ(first, run(script, a));
    EXPECT_NE(first, run(script, b));
    // Without a configured seed each run has to get its own; the many random bytes printed make a
    // chance match negligible.
    std::string unseeded = run(script, "verbose=0");
    EXPECT_NE(unseeded, run(script, "verbose=0"));
}

}  // namespace

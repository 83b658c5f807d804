package org.quillon;

/** Runs scripts through the native entry in a real JVM; exits non-zero on the first failure. */
public final class QuillonTest {
    private static final String SEED = "rngseed=hex:" + "0a1b2c3d".repeat(16);

    private static int passed = 0;

    private static void expect(String what, Object expected, Object actual) {
        if (!expected.equals(actual)) {
            throw new AssertionError(what + ": expected [" + expected + "] but got [" + actual + "]");
        }
        System.out.println("ok - " + what);
        passed++;
    }

    private static final String CONTRACT = "Given I have a 'string' named 'm'\nThen print 'm'";

    private static void expectLog(String what, String part, Quillon.Result r) {
        if (!r.log().contains(part)) {
            throw new AssertionError(what + ": the log lacks [" + part + "]: " + r);
        }
        System.out.println("ok - " + what);
        passed++;
    }

    /** The result objects: a failure carries its exit code and its reason, never an empty success. */
    private static void results() {
        Quillon.Result ok = Quillon.run(CONTRACT, "verbose=0", "", "{\"m\":\"hi\"}");
        expect("a contract's result", "{\"m\":\"hi\"}\n", ok.output());
        expect("its exit code", 0, ok.exitCode());
        expect("a quiet run logs nothing", "", ok.log());

        Quillon.Result failed = Quillon.run(CONTRACT, "verbose=0", "", "{\"x\":\"hi\"}");
        expect("a failing contract fails", false, failed.succeeded());
        expect("with exit code 1", 1, failed.exitCode());
        expect("and no output", "", failed.output());
        expectLog("and says why", "QUILL[E] ", failed);
        expectLog("and that it stopped", "Error detected. Execution aborted.", failed);

        Quillon.Result silent = Quillon.runLua("local x = 1", "verbose=0", "", "");
        expect("a silent success is told from a failure", true, silent.succeeded() && silent.output().isEmpty());

        Quillon.Result conf = Quillon.runLua("print(1)", "foo=1", null, null);
        expect("a rejected configuration", 1, conf.exitCode());
        expectLog("is named in the log", "Invalid configuration: foo", conf);

        Quillon.Result zero = Quillon.runLua("print('ran')\u0000", "", "", "");
        expect("a script with U+0000 fails", 1, zero.exitCode());
        expectLog("and the log says so", "contains U+0000", zero);

        Quillon.Result lua = Quillon.runLua("print(#DATA) printerr('careful')", "verbose=0", "", "\uD83D\uDE00");
        expect("a Lua result", "4\n", lua.output());
        expectLog("error-side printing reaches the log", "careful", lua);
    }

    public static void main(String[] args) {
        expect("Lua script output", "hello\n", Quillon.quillonLua("print('hello')", "", "", ""));
        expect("DATA and KEYS reach the script", "{\"a\":1}\n\t{\"k\":2}\n",
                Quillon.quillonLua("print(DATA, KEYS)", "", "{\"k\":2}", "{\"a\":1}"));
        expect("a silent run after a loud one", "", Quillon.quillonLua("local x = 1", "", "", ""));
        expect("a failing script", "", Quillon.quillonLua("error('no')", "", "", ""));
        expect("a rejected configuration", "", Quillon.quillonLua("print(1)", "verbose=-1", "", ""));
        expect("a failing script after printing", "", Quillon.quillonLua("print('partial') error('no')", "", "", ""));
        expect("output larger than the output area", "",
                Quillon.quillonLua("print(string.rep('x', 1100000))", "verbose=0", "", ""));
        expect("output that fills the output area", 1023999,
                Quillon.quillonLua("print(string.rep('x', 1023998))", "verbose=0", "", "").length());
        expect("UTF-8 text both ways", "h\u00e9llo \u2713\n",
                Quillon.quillonLua("print('h\u00e9llo ' .. '\u2713')", "", "", ""));
        expect("characters outside the BMP arrive as UTF-8", "4\n",
                Quillon.quillonLua("print(#DATA)", "", "", "\uD83D\uDE00"));
        expect("and return as one character", "\uD83D\uDE00\n",
                Quillon.quillonLua("print(DATA)", "", "", "\uD83D\uDE00"));
        expect("output that is not UTF-8", "a\uFFFDb\uFFFD\n",
                Quillon.quillonLua("print('a\\255b\\224')", "", "", ""));
        expect("a script holding U+0000 is refused, not run cut short", "",
                Quillon.quillonLua("print('ran')\u0000print('rest')", "", "", ""));
        expect("so is DATA holding U+0000", "", Quillon.quillonLua("print('ran')", "", "", "{\"a\":1}\u0000"));
        expect("the escape \\u0000 inside JSON stays data", "3\n",
                Quillon.quillonLua("print(#O.from_string(JSON.decode(DATA).m))", "", "", "{\"m\":\"a\\u0000b\"}"));
        expect("null arguments count as empty", "nil\n", Quillon.quillonLua("print(DATA)", null, null, null));
        String a = Quillon.quillonLua("print(#RNGSEED, DEBUG)", SEED, "", "");
        expect("seeded run", "64\n\t2\n", a);
        expect("empty Quillscript is rejected", "", Quillon.quillon("", "", "", ""));
        if (Quillon.quillon("Given nothing", "", "", "") == null) {
            throw new AssertionError("the Quillscript entry returned null");
        }
        System.out.println("ok - Quillscript entry returns a text");
        passed++;
        results();
        System.out.println(passed + " passed, 0 failed");
    }
}

package org.quillon;

/**
 * Java entry of the Quillon machine. Each call runs one script in a fresh machine.
 *
 * <p>{@link #run} and {@link #runLua} return a {@link Result}: the exit code, the output and
 * the run's log, so that a failed run never looks like one that printed nothing.
 * {@link #quillon} and {@link #quillonLua} return the output text alone (empty when the run
 * printed nothing or failed) and write the log to standard error.
 *
 * <p>The native library is {@code libquillon.so}: the file named by the system property
 * {@code quillon.library} when it is set, else the one found on {@code java.library.path}.
 * One run at a time: callers on several threads must serialise their calls.
 */
public final class Quillon {
    /** The system property naming the native library file to load. */
    public static final String LIBRARY_PROPERTY = "quillon.library";

    static {
        String file = System.getProperty(LIBRARY_PROPERTY);
        if (file != null && !file.isEmpty()) {
            System.load(file);
        } else {
            System.loadLibrary("quillon");
        }
    }

    private Quillon() {}

    /** What one run gave back. */
    public static final class Result {
        private final int exitCode;
        private final String output;
        private final String log;

        Result(int exitCode, String output, String log) {
            this.exitCode = exitCode;
            this.output = output;
            this.log = log;
        }

        /** 0 when the run succeeded, 1 when it failed. */
        public int exitCode() {
            return exitCode;
        }

        /** Whether the run succeeded. */
        public boolean succeeded() {
            return exitCode == 0;
        }

        /** What the run printed; always empty for a failed run. */
        public String output() {
            return output;
        }

        /** The run's log lines, such as {@code QUILL[E] ...}, one a line. */
        public String log() {
            return log;
        }

        @Override
        public String toString() {
            return "Result[exitCode=" + exitCode + ", output=" + output + ", log=" + log + "]";
        }
    }

    /** Runs a Quillscript contract; null arguments count as empty. */
    public static Result run(String script, String conf, String keys, String data) {
        return execute(false, script, conf, keys, data);
    }

    /** Runs a Lua script, as {@link #run} does a contract. */
    public static Result runLua(String script, String conf, String keys, String data) {
        return execute(true, script, conf, keys, data);
    }

    /**
     * Runs a Quillscript contract and returns its output text. Pass an empty string for an
     * absent configuration, keys or data.
     */
    public static native String quillon(String script, String conf, String keys, String data);

    /** Runs a Lua script, with the same arguments and result as {@link #quillon}. */
    public static native String quillonLua(String script, String conf, String keys, String data);

    private static native Result execute(boolean lua, String script, String conf, String keys, String data);
}

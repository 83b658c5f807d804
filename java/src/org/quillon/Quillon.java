package org.quillon;

/**
 * Java entry of the Quillon machine. Each call runs one script in a fresh machine and
 * returns what it printed (empty when it printed nothing or failed). One run at a time:
 * callers on several threads must serialise their calls.
 */
public final class Quillon {
    static {
        System.loadLibrary("quillon");
    }

    private Quillon() {}

    /**
     * Runs a Quillscript contract. Pass an empty string for an absent configuration,
     * keys or data.
     */
    public static native String quillon(String script, String conf, String keys, String data);

    /** Runs a Lua script, with the same arguments and result as {@link #quillon}. */
    public static native String quillonLua(String script, String conf, String keys, String data);
}

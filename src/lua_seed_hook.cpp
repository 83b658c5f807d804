// Placeholder until the host lands: the interpreter's string-hash seed hook.
extern "C" unsigned int quill_lua_makeseed(void) { return 0; }

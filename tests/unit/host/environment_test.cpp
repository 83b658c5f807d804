// The script environment's native side: globals, table paths, class registration, the
// restricted require and the extension loader.
#include <cstring>
#include <string>

#include "host/extensions.h"
#include "quillon_run.h"

using testrun::capture;
using testrun::has;

namespace {

// Gives each test its own started context. L belongs to that context and must not be used once
// TearDown has finished it. Tests share the Lua stack with the functions they call, which is why
// they clear it with lua_settop between steps.
class Environment : public testing::Test {
protected:
    void SetUp() override {
        ctx = testrun::start();
        // A fatal failure here makes the framework skip the test body, so the tests can use ctx
        // and L without checking them.
        ASSERT_NE(ctx, nullptr);
        L = ctx->lua;
    }
    void TearDown() override { testrun::finish(ctx); }
    // Scripts cannot reach the registry; these tests look at it through a global of their own.
    void expose_registry() {
        // Pushes a reference to the live registry, not a copy, so a script's changes to REGISTRY
        // reach the real one. lua_setglobal pops it again.
        lua_pushvalue(L, LUA_REGISTRYINDEX);
        lua_setglobal(L, "REGISTRY");
    }
    quill_context *ctx = nullptr;
    lua_State *L = nullptr;
};

TEST_F(Environment, SetenvDeclaresOnlyTexts) {
    struct Case {
        const char *value;
        int result;
        const char *global;
    };
    const Case cases[] = {{"text", 0, "text"}, {"", 1, "nil"}, {nullptr, 1, "nil"}};
    for (const auto &c : cases) {
        // Clears what the previous case stored; otherwise "text" would still be there when the
        // refused values are expected to leave nil.
        quill_unset(L, "PROBE");
        EXPECT_EQ(quill_setenv(L, "PROBE", c.value), c.result);
        EXPECT_EQ(testrun::global(ctx, "PROBE"), c.global);
    }
    ctx->debuglevel = 3;
    // Adding the two results just runs both calls under one capture. Their order does not matter,
    // as the checks look for each message separately.
    auto r = capture([&] { return quill_setenv(L, "PROBE", "") + quill_setenv(L, "PROBE", nullptr); });
    EXPECT_TRUE(has(r.err, "setenv: empty value for key: PROBE"));
    EXPECT_TRUE(has(r.err, "setenv: NULL string detected"));
}

TEST_F(Environment, FindtableWalksAndCreates) {
    lua_pushglobaltable(L);
    // A null result means the whole path was walked, with missing tables created and the last one
    // left on top of the stack. Once the 5 is pushed, that table is at index -2.
    EXPECT_EQ(quill_lua_findtable(L, 0, "A.B.C"), nullptr);
    lua_pushinteger(L, 5);
    lua_setfield(L, -2, "x");
    lua_settop(L, 0);
    EXPECT_EQ(testrun::lua(ctx, "assert(A.B.C.x == 5)"), "");

    ASSERT_EQ(testrun::lua(ctx, "A.B.num = 1"), "");
    lua_pushglobaltable(L);
    // A.B.num is a number, so the walk cannot go through it. It returns the part of the path that
    // starts at the obstacle.
    const char *rest = quill_lua_findtable(L, 0, "A.B.num.deeper");
    ASSERT_NE(rest, nullptr);
    EXPECT_STREQ(rest, "num.deeper");
    EXPECT_EQ(lua_gettop(L), 1) << "what the walk pushed is popped";
    lua_settop(L, 0);
}

int probe_method(lua_State *L) {
    lua_pushliteral(L, "method");
    return 1;
}
// The metatable is looked up by name in the registry when a script calls new, so the class must
// have been registered by then.
int probe_new(lua_State *L) {
    lua_newuserdata(L, 1);
    luaL_setmetatable(L, "quillon.probe");
    return 1;
}

TEST_F(Environment, ClassRegistration) {
    const luaL_Reg class_functions[] = {{"new", probe_new}, {nullptr, nullptr}};
    const luaL_Reg object_functions[] = {{"name", probe_method}, {nullptr, nullptr}};
    quill_add_class(L, "probe", class_functions, object_functions);
    EXPECT_TRUE(lua_istable(L, -1));
    lua_settop(L, 0);
    expose_registry();
    EXPECT_EQ(testrun::lua(ctx, "local v = probe.new() assert(v:name() == 'method') "
                                "assert(getmetatable(v) == REGISTRY['quillon.probe'])"),
              "");
    // Registering again reuses the class table.
    quill_add_class(L, "probe", nullptr, nullptr);
    // The second call also leaves the class table on the stack; storing it under another name lets
    // the script compare identities.
    lua_setglobal(L, "AGAIN");
    EXPECT_EQ(testrun::lua(ctx, "assert(AGAIN == probe)"), "");

    ASSERT_EQ(testrun::lua(ctx, "blocked = 'text'"), "");
    EXPECT_EQ(testrun::lua(ctx, "require('big')"), "");  // not blocked
    // The conflict is raised as a Lua error, so the call has to run inside lua_pcall; unprotected,
    // it would end in the Lua panic handler and abort the process.
    lua_pushcfunction(L, [](lua_State *S) {
        quill_add_class(S, "blocked", nullptr, nullptr);
        return 0;
    });
    ASSERT_NE(lua_pcall(L, 0, 0, 0), LUA_OK);
    EXPECT_TRUE(has(lua_tostring(L, -1), "name conflict for module 'blocked'"));
    lua_settop(L, 0);
}

TEST_F(Environment, RegistryAfterStartup) {
    expose_registry();
    EXPECT_EQ(testrun::lua(ctx, "assert(REGISTRY['FILE*'], 'FILE* metatable registered') "
                                "assert(REGISTRY._LOADED.init == nil, 'the start-up script is not cached') "
                                "assert(REGISTRY['quillon.octet'] == getmetatable(O.new()), 'class metatable')"),
              "");
    // A global in the way of a class is a conflict (the start-up script has opened every
    // class, so the cached module is dropped first).
    std::string failure;
    // The lambda hands back an integer, so the script's error text leaves through the captured
    // string, while log output stays out of the test's own.
    capture([&] {
        failure = testrun::lua(ctx, "REGISTRY._LOADED.ecp = nil ecp = 1 require('ecp')");
        return 0;
    });
    EXPECT_TRUE(has(failure, "name conflict for module 'ecp'")) << failure;
}

TEST_F(Environment, RestrictedRequire) {
    quill_require_override(L, 1);
    // Even a standard library name is refused after the override, and the refusal must show up
    // both as the Lua error and in the log.
    auto r = capture([&] { return luaL_dostring(L, "require('table')"); });
    EXPECT_NE(r.result, LUA_OK);
    EXPECT_TRUE(has(lua_tostring(L, -1), "illegal instruction: require"));
    EXPECT_TRUE(has(r.err, "QUILL[E] illegal instruction: require"));
    lua_settop(L, 0);
}

TEST_F(Environment, ExtensionLoader) {
    // Covers the whole text, including the two trailing spaces. The extension stores a pointer to
    // its size, so this variable must outlive the load.
    const uint32_t size = 24;
    const quill_extension broken{"broken_ext", &size, "local x = = 1 return x  "};
    auto r = capture([&] {
        lua_pushcfunction(L, [](lua_State *S) {
            return quill_exec_extension(S, static_cast<const quill_extension *>(lua_touserdata(S, 1)));
        });
        // A lambda that captures anything cannot become a lua_CFunction, so the extension travels
        // as a light userdata argument. The const_cast is needed because Lua takes a plain void
        // pointer.
        lua_pushlightuserdata(L, const_cast<quill_extension *>(&broken));
        return lua_pcall(L, 1, 1, 0);
    });
    EXPECT_NE(r.result, LUA_OK);
    EXPECT_TRUE(has(lua_tostring(L, -1), "quill_exec_extension broken_ext"));
    EXPECT_TRUE(has(r.err, "quill_load_string syntax error: broken_ext"));
    EXPECT_TRUE(has(r.err, "[string \"broken_ext\"]:1:")) << r.err;
    lua_settop(L, 0);

    // Eleven bytes end after "return 6*7 ". Running on to the terminator would evaluate "6*7 and
    // more", which gives nil because more is undefined, so 42 shows that the size was respected.
    const uint32_t ok_size = 11;
    const quill_extension fine{"fine_ext", &ok_size, "return 6*7 and more"};
    lua_pushcfunction(L, [](lua_State *S) {
        return quill_exec_extension(S, static_cast<const quill_extension *>(lua_touserdata(S, 1)));
    });
    lua_pushlightuserdata(L, const_cast<quill_extension *>(&fine));
    ASSERT_EQ(lua_pcall(L, 1, 1, 0), LUA_OK) << lua_tostring(L, -1);
    EXPECT_EQ(lua_tointeger(L, -1), 42) << "the stored length is authoritative";
    lua_settop(L, 0);
}

TEST(ExtensionTable, HoldsTheStartupScript) {
    bool found = false;
    // The table has no count; an entry with a null name ends it.
    for (const quill_extension *e = quill_extensions; e->name; e++) {
        EXPECT_GT(*e->size, 0u) << e->name;
        if (std::strcmp(e->name, "init") == 0) found = true;
    }
    EXPECT_TRUE(found);
}

}  // namespace

/*
 * Loads the entry library named by QX_AU_LIBRARY at run time and drives the plug-in only through
 * what it finds by name or by selector. Library resolves the exported functions, Opened pairs a
 * factory's instance with its Open and Close, and ClassDataApi holds the functions that create,
 * read, write and release class data. State moves as a blob under the key "jucePluginState", which
 * the tests read, edit and hand back. Pointers held by Opened and ClassDataApi lead into the
 * loaded library, so each test declares its Library first and it is destroyed last.
 */
#include "plugin/AudioUnitLayer.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <string>

namespace
{
// The entry library as a host loads it: by path, symbols looked up by name.
struct Library
{
    // RTLD_NOW binds every symbol at load, so an unresolved one fails here with a dlerror text and
    // not at a later call. RTLD_LOCAL keeps the library's symbols from being used by others loaded
    // after it.
    Library() : handle(dlopen(QX_AU_LIBRARY, RTLD_NOW | RTLD_LOCAL)) {}
    ~Library()
    {
        if (handle != nullptr)
            dlclose(handle);
    }
    // Gives null for a name the library does not export. The cast is unchecked, so Fn has to match
    // the exported function exactly.
    template <typename Fn> Fn symbol(const char* name) const { return reinterpret_cast<Fn>(dlsym(handle, name)); }
    void* handle;
};

using Factory = void* (*)(const QXComponentDescription*);

// Opens on construction and keeps the status, so a test can assert on it before it calls a method.
struct Opened
{
    explicit Opened(Factory factory) : face(static_cast<QXPlugInInterface*>(factory(nullptr)))
    {
        status = face->Open(face, nullptr);
    }
    ~Opened()
    {
        // Close is paired only with an Open that succeeded.
        if (status == qxau::kNoErr)
            face->Close(face);
    }
    template <typename Fn> Fn method(qxau::Selector s) const { return reinterpret_cast<Fn>(face->Lookup(s)); }
    QXPlugInInterface* face;
    QXStatus status;
};

struct ClassDataApi
{
    explicit ClassDataApi(const Library& lib)
        : create(lib.symbol<QXClassData* (*)()>("QXClassDataCreate")),
          release(lib.symbol<void (*)(QXClassData*)>("QXClassDataRelease")),
          get(lib.symbol<const void* (*)(const QXClassData*, const char*, uint32_t*)>("QXClassDataGet")),
          set(lib.symbol<void (*)(QXClassData*, const char*, const void*, uint32_t)>("QXClassDataSet"))
    {
    }
    QXClassData* (*create)();
    void (*release)(QXClassData*);
    const void* (*get)(const QXClassData*, const char*, uint32_t*);
    void (*set)(QXClassData*, const char*, const void*, uint32_t);
};

// The property's value is itself a pointer, so the size passed is that of a pointer and the call
// fills in `data`. The caller releases the result. EXPECT is used because ASSERT cannot stand in a
// function that returns a value.
QXClassData* readClassData(const Opened& au)
{
    QXClassData* data = nullptr;
    uint32_t size = sizeof(data);
    const auto status = au.method<qxau::GetPropertyFn>(qxau::kGetProperty)(au.face, qxau::kPropertyClassInfo,
                                                                           qxau::kScopeGlobal, 0, &data, &size);
    EXPECT_EQ(status, qxau::kNoErr);
    return data;
}
} // namespace

TEST(AudioUnitLayer, BothFactoryNamesOpenTheSamePlugIn)
{
    Library lib;
    ASSERT_NE(lib.handle, nullptr) << dlerror();
    for (const char* name : { "QX_RoomAUFactory", "JuceAUFactory" })
    {
        SCOPED_TRACE(name);
        const auto factory = lib.symbol<Factory>(name);
        ASSERT_NE(factory, nullptr);
        Opened au(factory);
        ASSERT_EQ(au.status, qxau::kNoErr);
        EXPECT_EQ(au.method<qxau::LifecycleFn>(qxau::kInitialize)(au.face), qxau::kNoErr);
        EXPECT_EQ(au.method<qxau::LifecycleFn>(qxau::kUninitialize)(au.face), qxau::kNoErr);

        ClassDataApi api(lib);
        auto* data = readClassData(au);
        ASSERT_NE(data, nullptr);
        uint32_t size = 0;
        const auto* blob = static_cast<const char*>(api.get(data, "jucePluginState", &size));
        ASSERT_NE(blob, nullptr);
        EXPECT_EQ(std::string(blob, 4), "VC2!");
        // The text starts after four magic bytes and four length bytes and is followed by one
        // zero, hence the offset 8 and the length size - 9.
        EXPECT_NE(std::string(blob + 8, size - 9).find("<QXRoom>"), std::string::npos);
        api.release(data);
    }
}

TEST(AudioUnitLayer, ClassDataMovesStateBetweenInstances)
{
    Library lib;
    ASSERT_NE(lib.handle, nullptr) << dlerror();
    const auto factory = lib.symbol<Factory>("QX_RoomAUFactory");
    ClassDataApi api(lib);
    Opened a(factory), b(factory);
    ASSERT_EQ(a.status, qxau::kNoErr);
    ASSERT_EQ(b.status, qxau::kNoErr);

    // Give instance A a different room through a state blob, then copy A's class data to B.
    auto* original = readClassData(a);
    uint32_t size = 0;
    const auto* bytes = static_cast<const char*>(api.get(original, "jucePluginState", &size));
    std::string blob(bytes, size);
    const auto at = blob.find("id=\"room\" value=\"1.0\"");
    ASSERT_NE(at, std::string::npos);
    // Old and new text are both 21 characters long, so the length in the blob's header stays
    // right.
    blob.replace(at, 21, "id=\"room\" value=\"4.0\"");
    auto* edited = api.create();
    api.set(edited, "jucePluginState", blob.data(), (uint32_t)blob.size());
    const auto setProperty = a.method<qxau::SetPropertyFn>(qxau::kSetProperty);
    ASSERT_EQ(setProperty(a.face, qxau::kPropertyClassInfo, qxau::kScopeGlobal, 0, &edited, sizeof(edited)),
              qxau::kNoErr);

    auto* fromA = readClassData(a);
    ASSERT_EQ(b.method<qxau::SetPropertyFn>(qxau::kSetProperty)(b.face, qxau::kPropertyClassInfo, qxau::kScopeGlobal, 0,
                                                                &fromA, sizeof(fromA)),
              qxau::kNoErr);
    auto* fromB = readClassData(b);
    const auto* stateB = static_cast<const char*>(api.get(fromB, "jucePluginState", &size));
    EXPECT_NE(std::string(stateB, size).find("id=\"room\" value=\"4.0\""), std::string::npos);

    for (auto* d : { original, edited, fromA, fromB })
        api.release(d);
}

TEST(AudioUnitLayer, RefusesWhatItDoesNotKnow)
{
    Library lib;
    ASSERT_NE(lib.handle, nullptr) << dlerror();
    Opened au(lib.symbol<Factory>("QX_RoomAUFactory"));
    ASSERT_EQ(au.status, qxau::kNoErr);
    EXPECT_EQ(au.face->Lookup(999), nullptr);

    const auto get = au.method<qxau::GetPropertyFn>(qxau::kGetProperty);
    QXClassData* data = nullptr;
    uint32_t size = sizeof(data);
    // Each of these three calls has one thing wrong: an unknown property, another scope, then a
    // size of one byte, which cannot hold a pointer.
    EXPECT_EQ(get(au.face, 42, qxau::kScopeGlobal, 0, &data, &size), qxau::kInvalidProperty);
    EXPECT_EQ(get(au.face, qxau::kPropertyClassInfo, 1, 0, &data, &size), qxau::kInvalidScope);
    uint32_t tooSmall = 1;
    EXPECT_EQ(get(au.face, qxau::kPropertyClassInfo, qxau::kScopeGlobal, 0, &data, &tooSmall), qxau::kParamErr);

    // Class data without the state key, or with garbage under it, leaves the plug-in as it was.
    ClassDataApi api(lib);
    auto* before = readClassData(au);
    auto* empty = api.create();
    auto* garbage = api.create();
    // The 11 bytes carry the right magic, but no valid length and text follow it.
    api.set(garbage, "jucePluginState", "VC2!garbage", 11);
    const auto set = au.method<qxau::SetPropertyFn>(qxau::kSetProperty);
    // Setting either one reports success although no state is taken from it; only the missing
    // pointer below is an error. The comparison of saved bytes at the end is what shows that
    // nothing changed.
    EXPECT_EQ(set(au.face, qxau::kPropertyClassInfo, qxau::kScopeGlobal, 0, &empty, sizeof(empty)), qxau::kNoErr);
    EXPECT_EQ(set(au.face, qxau::kPropertyClassInfo, qxau::kScopeGlobal, 0, &garbage, sizeof(garbage)), qxau::kNoErr);
    EXPECT_EQ(set(au.face, qxau::kPropertyClassInfo, qxau::kScopeGlobal, 0, nullptr, 0), qxau::kParamErr);
    auto* after = readClassData(au);
    uint32_t s1 = 0, s2 = 0;
    const auto* b1 = static_cast<const char*>(api.get(before, "jucePluginState", &s1));
    const auto* b2 = static_cast<const char*>(api.get(after, "jucePluginState", &s2));
    EXPECT_EQ(std::string(b1, s1), std::string(b2, s2));
    for (auto* d : { before, empty, garbage, after })
        api.release(d);
}

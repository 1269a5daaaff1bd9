#pragma once
// The Audio Unit entry as a host on this platform sees it: a factory that hands out a plug-in interface
// record with Open, Close and Lookup, and the property calls that read and write the class data.
#include <cstdint>

extern "C"
{
typedef int32_t QXStatus;

struct QXComponentDescription
{
    uint32_t type, subType, manufacturer, flags, flagsMask;
};

typedef QXStatus (*QXMethod)(void* self, ...);

struct QXPlugInInterface
{
    QXStatus (*Open)(void* self, void* instance);
    QXStatus (*Close)(void* self);
    QXMethod (*Lookup)(int16_t selector);
    void* reserved;
};

// Class data: named byte strings, standing in for the host's property-list dictionary.
struct QXClassData;
QXClassData* QXClassDataCreate();
void QXClassDataRelease(QXClassData*);
void QXClassDataSet(QXClassData*, const char* key, const void* bytes, uint32_t size);
const void* QXClassDataGet(const QXClassData*, const char* key, uint32_t* size);

void* QX_RoomAUFactory(const QXComponentDescription*);
void* JuceAUFactory(const QXComponentDescription*);
}

namespace qxau
{
enum Selector : int16_t
{
    kInitialize = 1,
    kUninitialize = 2,
    kGetPropertyInfo = 3,
    kGetProperty = 4,
    kSetProperty = 5,
};
constexpr uint32_t kPropertyClassInfo = 0;
constexpr uint32_t kScopeGlobal = 0;
constexpr QXStatus kNoErr = 0;
constexpr QXStatus kParamErr = -50;
constexpr QXStatus kMemFullErr = -108;
constexpr QXStatus kOtherErr = -1;
constexpr QXStatus kInvalidProperty = -10879;
constexpr QXStatus kInvalidScope = -10866;
constexpr QXStatus kUninitialized = -10867;
constexpr const char* kStateKey = "jucePluginState";

// Signatures behind the selectors.
using GetPropertyInfoFn = QXStatus (*)(void* self, uint32_t prop, uint32_t scope, uint32_t element, uint32_t* outSize,
                                       uint8_t* outWritable);
using GetPropertyFn = QXStatus (*)(void* self, uint32_t prop, uint32_t scope, uint32_t element, void* outData,
                                   uint32_t* ioSize);
using SetPropertyFn = QXStatus (*)(void* self, uint32_t prop, uint32_t scope, uint32_t element, const void* inData,
                                   uint32_t inSize);
using LifecycleFn = QXStatus (*)(void* self);
} // namespace qxau

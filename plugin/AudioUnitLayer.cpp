/*
 * Wraps the JUCE processor in a record of function pointers that a host can drive. A factory
 * allocates an Instance, Open starts JUCE and creates the processor, Lookup turns selectors into
 * methods, and Close tears everything down. The class-info property carries the processor's saved
 * state as one byte string in a keyed record. Open and Close share one process-wide lock; the
 * other calls do not take it.
 */
#include "plugin/AudioUnitLayer.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#define QX_EXPORT extern "C" __attribute__((visibility("default")))

struct QXClassData
{
    std::map<std::string, std::vector<uint8_t>> entries;
};

QX_EXPORT QXClassData* QXClassDataCreate() { return new (std::nothrow) QXClassData(); }
QX_EXPORT void QXClassDataRelease(QXClassData* d) { delete d; }

// Copies the bytes, replacing an earlier value under the same key. Null bytes are accepted only
// with size 0, which stores an empty entry.
QX_EXPORT void QXClassDataSet(QXClassData* d, const char* key, const void* bytes, uint32_t size)
{
    if (d == nullptr || key == nullptr || (bytes == nullptr && size > 0))
        return;
    const auto* b = static_cast<const uint8_t*>(bytes);
    d->entries[key].assign(b, b + size);
}

// The returned pointer belongs to the record and holds until the key is set again or the record is
// released. For a null record, null key or missing key, size is left untouched, so callers should
// set it beforehand.
QX_EXPORT const void* QXClassDataGet(const QXClassData* d, const char* key, uint32_t* size)
{
    if (d == nullptr || key == nullptr)
        return nullptr;
    const auto it = d->entries.find(key);
    if (it == d->entries.end())
        return nullptr;
    if (size != nullptr)
        *size = (uint32_t)it->second.size();
    return it->second.data();
}

namespace
{
// Recursive, so a thread already inside open or close can enter again without deadlock.
std::recursive_mutex& openLock()
{
    static std::recursive_mutex lock;
    return lock;
}

// The record handed to the host; the interface must come first so the host's pointer is ours.
struct Instance
{
    QXPlugInInterface face;
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juce;
    std::unique_ptr<juce::AudioProcessor> processor;
    bool initialised = false;
};

Instance* from(void* self) { return static_cast<Instance*>(self); }

// A failure deletes the instance before returning, so after an error self is gone and must not be
// closed or used again.
QXStatus open(void* self, void*)
{
    std::lock_guard<std::recursive_mutex> guard(openLock());
    auto* inst = from(self);
    try
    {
        // JUCE has to be running before the processor is built.
        inst->juce = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        inst->processor.reset(createPluginFilter());
        if (inst->processor == nullptr)
            throw std::runtime_error("no processor");
        return qxau::kNoErr;
    }
    catch (const std::bad_alloc&)
    {
        delete inst;
        return qxau::kMemFullErr;
    }
    catch (...)
    {
        delete inst;
        return qxau::kOtherErr;
    }
}

QXStatus close(void* self)
{
    std::lock_guard<std::recursive_mutex> guard(openLock());
    auto* inst = from(self);
    // The reverse of open: the processor goes while JUCE is still up.
    inst->processor.reset();
    inst->juce.reset();
    delete inst;
    return qxau::kNoErr;
}

QXStatus initialize(void* self)
{
    auto* inst = from(self);
    if (inst->processor == nullptr)
        return qxau::kUninitialized;
    inst->processor->prepareToPlay(48000.0, 512);
    inst->initialised = true;
    return qxau::kNoErr;
}

// Leaves the processor in place, so its state can still be read and written until close.
QXStatus uninitialize(void* self)
{
    auto* inst = from(self);
    if (inst->processor != nullptr)
        inst->processor->releaseResources();
    inst->initialised = false;
    return qxau::kNoErr;
}

// The order of the tests decides the error: without a processor, as before open, even an unknown
// property reports kUninitialized.
QXStatus checkClassInfo(Instance* inst, uint32_t prop, uint32_t scope)
{
    if (inst->processor == nullptr)
        return qxau::kUninitialized;
    if (prop != qxau::kPropertyClassInfo)
        return qxau::kInvalidProperty;
    if (scope != qxau::kScopeGlobal)
        return qxau::kInvalidScope;
    return qxau::kNoErr;
}

QXStatus getPropertyInfo(void* self, uint32_t prop, uint32_t scope, uint32_t, uint32_t* outSize, uint8_t* outWritable)
{
    if (const auto status = checkClassInfo(from(self), prop, scope); status != qxau::kNoErr)
        return status;
    // The size of the record pointer, not of the state behind it.
    if (outSize != nullptr)
        *outSize = sizeof(QXClassData*);
    if (outWritable != nullptr)
        *outWritable = 1;
    return qxau::kNoErr;
}

// Writes a new class-data record into *outData; the host releases it.
QXStatus getProperty(void* self, uint32_t prop, uint32_t scope, uint32_t, void* outData, uint32_t* ioSize)
{
    auto* inst = from(self);
    if (const auto status = checkClassInfo(inst, prop, scope); status != qxau::kNoErr)
        return status;
    if (outData == nullptr || ioSize == nullptr || *ioSize < sizeof(QXClassData*))
        return qxau::kParamErr;
    auto* data = QXClassDataCreate();
    if (data == nullptr)
        return qxau::kMemFullErr;
    juce::MemoryBlock state;
    inst->processor->getStateInformation(state);
    QXClassDataSet(data, qxau::kStateKey, state.getData(), (uint32_t)state.getSize());
    *static_cast<QXClassData**>(outData) = data;
    *ioSize = sizeof(QXClassData*);
    return qxau::kNoErr;
}

// Reads the state blob from the class-data record that inData points to.
QXStatus setProperty(void* self, uint32_t prop, uint32_t scope, uint32_t, const void* inData, uint32_t inSize)
{
    auto* inst = from(self);
    if (const auto status = checkClassInfo(inst, prop, scope); status != qxau::kNoErr)
        return status;
    if (inData == nullptr || inSize < sizeof(QXClassData*))
        return qxau::kParamErr;
    const auto* data = *static_cast<QXClassData* const*>(inData);
    // Stays 0 when the record or key is missing; then, as with an empty blob, the processor keeps
    // its present state and the call still returns kNoErr.
    uint32_t size = 0;
    const void* bytes = QXClassDataGet(data, qxau::kStateKey, &size);
    if (bytes != nullptr && size > 0 && size <= (uint32_t)std::numeric_limits<int>::max())
        inst->processor->setStateInformation(bytes, (int)size);
    return qxau::kNoErr;
}

// The casts hide the real signatures, so a caller must cast back to the matching type, such as
// GetPropertyFn for kGetProperty, before calling.
QXMethod lookup(int16_t selector)
{
    switch (selector)
    {
    case qxau::kInitialize: return reinterpret_cast<QXMethod>(&initialize);
    case qxau::kUninitialize: return reinterpret_cast<QXMethod>(&uninitialize);
    case qxau::kGetPropertyInfo: return reinterpret_cast<QXMethod>(&getPropertyInfo);
    case qxau::kGetProperty: return reinterpret_cast<QXMethod>(&getProperty);
    case qxau::kSetProperty: return reinterpret_cast<QXMethod>(&setProperty);
    default: return nullptr;
    }
}

// Only allocates the record and fills in its pointers; JUCE and the processor wait for open.
void* makeInstance()
{
    auto* inst = new (std::nothrow) Instance();
    if (inst == nullptr)
        return nullptr;
    inst->face = { &open, &close, &lookup, nullptr };
    return inst;
}
} // namespace

QX_EXPORT void* QX_RoomAUFactory(const QXComponentDescription*) { return makeInstance(); }
QX_EXPORT void* JuceAUFactory(const QXComponentDescription*) { return makeInstance(); }

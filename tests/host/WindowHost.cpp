// A small VST3 host with real desktop windows, driven line by line from standard input, so that a script
// can open and close the built plug-in's editors, click in them and measure the windows as a user's host
// would show them. Audio keeps running on its own thread throughout.
//
//   open K      load instance K if needed and open its editor in a window titled "QX Room host K"
//   close K     close that window and destroy the editor
//   sizes       answer "ok | K window WxH editor WxH | ..." for every open window
//   gestures K  answer "ok begun B ended E": the parameter gestures instance K's editor has begun and ended
//   value K NAME  answer "ok TEXT": instance K's parameter called NAME as the plug-in writes its value
//   quit        ends the host, without an answer
// Every other command answers with one line ("> ok ..." or "> error ..."), so the script can wait for it among
// whatever else the loaded code prints.
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace
{
juce::String pluginPath;

class EditorWindow : public juce::DocumentWindow
{
public:
    EditorWindow(int k, juce::AudioProcessorEditor* editor)
        : DocumentWindow("QX Room host " + juce::String(k), juce::Colours::black, 0)
    {
        setUsingNativeTitleBar(true);
        // The window follows the editor's size, as hosts do when a plug-in asks for a new one.
        setContentNonOwned(editor, true);
        // Instances 1, 2 and 3 side by side.
        setTopLeftPosition(20 + 900 * ((k + 2) % 3), 40);
        setVisible(true);
    }

    // The size of a plug-in window is the plug-in's. A window manager can answer a window's first map with the
    // placeholder size it was mapped at, after the editor has already resized it (seen with openbox about
    // once in fifteen opens); such a size is put right again rather than forced on the editor.
    void childBoundsChanged(juce::Component* child) override
    {
        if (!layingOut && child != nullptr)
        {
            wanted = child->getBounds().getBottomRight();
            refits = 0;
        }
        DocumentWindow::childBoundsChanged(child);
    }

    void resized() override
    {
        {
            const juce::ScopedValueSetter<bool> setter(layingOut, true);
            DocumentWindow::resized();
        }
        // A few tries per size, so a size the window cannot take never loops.
        if (getWidth() != wanted.x || getHeight() != wanted.y)
            if (wanted.x > 0 && refits++ < 3)
                juce::MessageManager::callAsync([safe = juce::Component::SafePointer<EditorWindow>(this)] {
                    if (safe != nullptr)
                        safe->setSize(safe->wanted.x, safe->wanted.y);
                });
    }

private:
    bool layingOut = false;
    juce::Point<int> wanted;
    int refits = 0;
};

// What a host's automation sees of an editor's drags.
struct GestureCount : juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged(int, float) override {}
    void parameterGestureChanged(int, bool starting) override { ++(starting ? begun : ended); }
    std::atomic<int> begun { 0 }, ended { 0 };
};

struct Slot
{
    GestureCount gestures; // outlives the plug-in, which holds it as a listener
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::unique_ptr<EditorWindow> window; // goes first, then the editor, then the plug-in
};

class Host
{
public:
    Host()
    {
        audio = std::thread([this] { runAudio(); });
    }

    ~Host()
    {
        running = false;
        audio.join();
    }

    juce::String command(const juce::String& line)
    {
        const auto words = juce::StringArray::fromTokens(line, " ", "");
        const auto verb = words[0];
        const int k = words[1].getIntValue();
        if (verb == "open")
            return open(k);
        if (verb == "close")
            return close(k);
        if (verb == "sizes")
            return sizes();
        if (verb == "gestures")
            return gestures(k);
        if (verb == "value")
            return value(k, words.joinIntoString(" ", 2));
        return "error unknown command: " + line;
    }

private:
    juce::String open(int k)
    {
        // A new slot changes the map the audio thread walks.
        Slot* added = nullptr;
        {
            const std::lock_guard<std::mutex> lock(audioLock);
            added = &slots[k];
        }
        auto& slot = *added;
        if (slot.plugin == nullptr)
        {
            auto plugin = load();
            if (plugin == nullptr)
                return "error cannot load " + pluginPath;
            for (auto* parameter : plugin->getParameters())
                parameter->addListener(&slot.gestures);
            const std::lock_guard<std::mutex> lock(audioLock);
            slot.plugin = std::move(plugin);
        }
        if (slot.window != nullptr)
            return "error " + juce::String(k) + " is open";
        slot.editor.reset(slot.plugin->createEditorIfNeeded());
        if (slot.editor == nullptr)
            return "error no editor";
        slot.window = std::make_unique<EditorWindow>(k, slot.editor.get());
        return "ok opened " + juce::String(k);
    }

    juce::String close(int k)
    {
        auto it = slots.find(k);
        if (it == slots.end() || it->second.window == nullptr)
            return "error " + juce::String(k) + " is not open";
        it->second.window.reset();
        it->second.editor.reset();
        return "ok closed " + juce::String(k);
    }

    juce::String sizes()
    {
        juce::String text = "ok";
        for (auto& [k, slot] : slots)
            if (slot.window != nullptr)
                text << " | " << k << " window " << slot.window->getWidth() << "x" << slot.window->getHeight()
                     << " editor " << slot.editor->getWidth() << "x" << slot.editor->getHeight();
        return text;
    }

    juce::String gestures(int k)
    {
        const auto it = slots.find(k);
        if (it == slots.end())
            return "error no instance " + juce::String(k);
        const auto& count = it->second.gestures;
        return "ok begun " + juce::String(count.begun) + " ended " + juce::String(count.ended);
    }

    juce::String value(int k, const juce::String& name)
    {
        const auto it = slots.find(k);
        if (it == slots.end() || it->second.plugin == nullptr)
            return "error no instance " + juce::String(k);
        for (auto* parameter : it->second.plugin->getParameters())
            if (parameter->getName(100) == name)
                return "ok " + parameter->getCurrentValueAsText();
        return "error no parameter " + name;
    }

    std::unique_ptr<juce::AudioPluginInstance> load()
    {
        juce::OwnedArray<juce::PluginDescription> types;
        format.findAllTypesForFile(types, pluginPath);
        if (types.isEmpty())
            return nullptr;
        juce::String error;
        auto plugin = format.createInstanceFromDescription(*types[0], 48000.0, 512, error);
        if (plugin != nullptr)
        {
            plugin->setPlayConfigDetails(2, 2, 48000.0, 512);
            plugin->prepareToPlay(48000.0, 512);
        }
        return plugin;
    }

    // A quiet tone through every loaded instance, one 512-sample block each about as often as a host would.
    void runAudio()
    {
        juce::AudioBuffer<float> buffer(2, 512);
        juce::MidiBuffer midi;
        double phase = 0.0;
        while (running)
        {
            {
                const std::lock_guard<std::mutex> lock(audioLock);
                for (auto& [k, slot] : slots)
                {
                    if (slot.plugin == nullptr)
                        continue;
                    for (int n = 0; n < 512; ++n)
                    {
                        const auto v = (float)(0.1 * std::sin(phase));
                        phase += 0.06;
                        buffer.setSample(0, n, v);
                        buffer.setSample(1, n, v);
                    }
                    slot.plugin->processBlock(buffer, midi);
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    juce::VST3PluginFormat format;
    std::map<int, Slot> slots;
    std::mutex audioLock; // the audio thread, and adding a slot or a plug-in; never the editors
    std::atomic<bool> running { true };
    std::thread audio;
};

class WindowHostApp : public juce::JUCEApplicationBase
{
public:
    const juce::String getApplicationName() override { return "QX Window Host"; }
    const juce::String getApplicationVersion() override { return "1"; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted(const juce::String&) override {}
    void suspended() override {}
    void resumed() override {}
    void systemRequestedQuit() override { quit(); }
    void unhandledException(const std::exception*, const juce::String&, int) override {}

    void initialise(const juce::String& arguments) override
    {
        pluginPath = arguments.unquoted().trim();
        host = std::make_unique<Host>();
        std::thread(readCommands).detach();
    }

    void shutdown() override { host.reset(); }

private:
    static void readCommands()
    {
        std::string line;
        while (std::getline(std::cin, line))
        {
            const juce::String text(line);
            if (text.trim() == "quit")
                break;
            juce::MessageManager::callAsync([text] {
                // A command still queued when the app quits finds the host gone (shutdown() has begun or
                // ended), or the app itself.
                auto* app = dynamic_cast<WindowHostApp*>(juce::JUCEApplicationBase::getInstance());
                if (app == nullptr || app->host == nullptr)
                    return;
                // Whole, so a reader never sees the prompt of an answer still being worked out.
                const auto answer = "> " + app->host->command(text.trim()) + "\n";
                std::cout << answer << std::flush;
            });
        }
        juce::MessageManager::callAsync([] { juce::JUCEApplicationBase::quit(); });
    }

    std::unique_ptr<Host> host;
};
} // namespace

START_JUCE_APPLICATION(WindowHostApp)

#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>

namespace lumo
{
/** Keeps the program to one running instance per user, and lets a second start bring the
    running one's window to the front instead of leaving without a word.

    The first start takes a lock file in a folder that only the user can enter and listens on a
    local socket beside it. A later start finds the lock taken, connects, asks the running
    instance to come to the front, and leaves. The lock goes with the process that holds it, so
    whatever a crashed run left behind is simply replaced by the next start.

    Construction, `start` and destruction belong to the message thread; so does the callback. */
class InstanceChannel
{
public:
    enum class Start
    {
        /** This is the running instance now; others' requests reach the callback. */
        firstInstance,
        /** Another instance runs and was asked to come to the front. */
        askedRunningInstance,
        /** Another instance runs (perhaps still starting) but could not be reached. */
        runningInstanceUnreachable,
        /** The folder is missing or not the user's own: no instance is kept from starting. */
        noChannel
    };

    /** $XDG_RUNTIME_DIR/lumo-manager, or lumo-manager-<user id> in the temporary folder when
        there is no runtime folder. */
    static juce::File defaultFolder();

    /** `onAskedToFront` runs on the message thread once per request of another start. */
    InstanceChannel (juce::File folder, std::function<void()> onAskedToFront);
    ~InstanceChannel();

    /** Claims the folder's instance lock, or asks the instance that holds it to come to the
        front. Call once. */
    Start start();

    /** The socket another start connects to. */
    juce::File getSocketFile() const { return folder.getChildFile ("instance.socket"); }

    /** What a start sends to ask the running instance to come to the front. */
    static constexpr const char* frontRequest = "front\n";

private:
    class Listener;

    bool claimLock();
    Start askRunningInstance() const;
    void listen();

    const juce::File folder;
    std::shared_ptr<std::function<void()>> onAskedToFront;
    int lockFile = -1;
    std::unique_ptr<Listener> listener;

    JUCE_DECLARE_NON_COPYABLE (InstanceChannel)
};
} // namespace lumo

// One running instance per user: a second start asks the first to come to the front and
// leaves; a crashed run's leftovers stop no one; a folder that is not the user's own is not used.

#include "app/InstanceChannel.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace lumo;
using namespace lumo::test;

namespace
{
/** A private folder of the test's own, with an odd name, removed afterwards. */
struct RuntimeFolder
{
    RuntimeFolder()
    {
        folder = juce::File::createTempFile ("runtime ü'x").withFileExtension ({});
        folder.createDirectory();
        ::chmod (folder.getFullPathName().toRawUTF8(), 0700);
        channelFolder = folder.getChildFile ("lumo-manager");
    }
    ~RuntimeFolder() { folder.deleteRecursively(); }

    juce::File folder, channelFolder;
};

/** An instance channel counting the requests that reached it. */
struct Instance
{
    explicit Instance (const juce::File& folder) : channel (folder, [this] { ++askedToFront; }) {}

    int askedToFront = 0;
    InstanceChannel channel;
};

/** Starts another instance in the folder: it finds `running` and asks it to the front. */
void expectAnotherStartAsks (Instance& running, const juce::File& folder)
{
    const auto before = running.askedToFront;
    Instance another (folder);
    EXPECT_EQ (another.channel.start(), InstanceChannel::Start::askedRunningInstance);
    EXPECT_TRUE (pumpUntil ([&] { return running.askedToFront == before + 1; }));
    EXPECT_EQ (another.askedToFront, 0);
}

sockaddr_un socketAddress (const juce::File& socketFile)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::strncpy (address.sun_path, socketFile.getFullPathName().toRawUTF8(), sizeof (address.sun_path) - 1);
    return address;
}

/** Connects to the socket as some other process of the user's might, without a word. */
int connectSilently (const juce::File& socketFile)
{
    const int fd = ::socket (AF_UNIX, SOCK_STREAM, 0);
    const auto address = socketAddress (socketFile);
    EXPECT_EQ (::connect (fd, reinterpret_cast<const sockaddr*> (&address), sizeof (address)), 0);
    return fd;
}
} // namespace

TEST (InstanceChannel, ASecondStartAsksTheFirstToComeToTheFront)
{
    RuntimeFolder runtime;
    Instance first (runtime.channelFolder);
    ASSERT_EQ (first.channel.start(), InstanceChannel::Start::firstInstance);

    // Every later start, not only the second.
    expectAnotherStartAsks (first, runtime.channelFolder);
    expectAnotherStartAsks (first, runtime.channelFolder);

    // The folder and what is in it are the user's alone.
    for (const auto& file : { runtime.channelFolder, first.channel.getSocketFile() })
    {
        struct stat status {};
        ASSERT_EQ (::lstat (file.getFullPathName().toRawUTF8(), &status), 0);
        EXPECT_EQ (status.st_mode & 077, 0u) << file.getFullPathName();
    }
}

TEST (InstanceChannel, OnceTheRunningInstanceEndsTheNextStartIsTheRunningOne)
{
    RuntimeFolder runtime;
    {
        Instance first (runtime.channelFolder);
        ASSERT_EQ (first.channel.start(), InstanceChannel::Start::firstInstance);
    }
    Instance next (runtime.channelFolder);
    ASSERT_EQ (next.channel.start(), InstanceChannel::Start::firstInstance);
    expectAnotherStartAsks (next, runtime.channelFolder);
}

// A run that crashed left its lock file and a socket that no one listens on.
TEST (InstanceChannel, ACrashedRunsLeftoversStopNoOne)
{
    RuntimeFolder runtime;
    ASSERT_TRUE (runtime.channelFolder.createDirectory());
    ::chmod (runtime.channelFolder.getFullPathName().toRawUTF8(), 0700);
    ASSERT_TRUE (runtime.channelFolder.getChildFile ("instance.lock").replaceWithText ("12345"));
    {
        const int fd = ::socket (AF_UNIX, SOCK_STREAM, 0);
        const auto address = socketAddress (runtime.channelFolder.getChildFile ("instance.socket"));
        ASSERT_EQ (::bind (fd, reinterpret_cast<const sockaddr*> (&address), sizeof (address)), 0);
        ::close (fd);
    }

    Instance first (runtime.channelFolder);
    ASSERT_EQ (first.channel.start(), InstanceChannel::Start::firstInstance);
    expectAnotherStartAsks (first, runtime.channelFolder);
}

// Whatever connects may say nothing or anything: only a front request counts, and a silent
// connection keeps no later start from being heard.
TEST (InstanceChannel, OnlyAFrontRequestCountsAndSilenceBlocksNoOne)
{
    RuntimeFolder runtime;
    Instance first (runtime.channelFolder);
    ASSERT_EQ (first.channel.start(), InstanceChannel::Start::firstInstance);
    const auto socketFile = first.channel.getSocketFile();

    const int silent = connectSilently (socketFile);
    const int talkative = connectSilently (socketFile);
    juce::Random random (7);
    juce::MemoryBlock noise (4096);
    random.fillBitsRandomly (noise.getData(), noise.getSize());
    ::send (talkative, noise.getData(), noise.getSize(), MSG_NOSIGNAL);
    ::close (talkative);

    expectAnotherStartAsks (first, runtime.channelFolder);
    pumpFor (50);
    EXPECT_EQ (first.askedToFront, 1);
    ::close (silent);
}

TEST (InstanceChannel, AFolderThatIsNotTheUsersOwnIsNotUsed)
{
    RuntimeFolder runtime;
    const auto open = runtime.folder.getChildFile ("open to all");
    ASSERT_TRUE (open.createDirectory());
    ::chmod (open.getFullPathName().toRawUTF8(), 0777);
    const auto link = runtime.folder.getChildFile ("link");
    const auto elsewhere = runtime.folder.getChildFile ("elsewhere");
    ASSERT_TRUE (elsewhere.createDirectory());
    ::chmod (elsewhere.getFullPathName().toRawUTF8(), 0700);
    ASSERT_TRUE (elsewhere.createSymbolicLink (link, true));

    for (const auto& folder : { open, link })
    {
        Instance instance (folder);
        EXPECT_EQ (instance.channel.start(), InstanceChannel::Start::noChannel) << folder.getFullPathName();
    }
    EXPECT_FALSE (elsewhere.getChildFile ("instance.lock").exists());
}

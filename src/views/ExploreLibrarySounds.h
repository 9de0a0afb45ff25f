#pragma once

#include "library/AsyncLibrary.h"
#include "views/ExploreEdits.h"

#include <functional>
#include <memory>

namespace lumo
{
/** Library sounds as sources of the Explore operations: read on the library's reading thread,
    handed over on the message thread, so that the window never waits for the disk. A newer
    request supersedes one still under way. */
class ExploreLibrarySounds
{
public:
    using Done = std::function<void (std::vector<ExploreSound>)>;

    explicit ExploreLibrarySounds (library::AsyncLibrary& library);
    ~ExploreLibrarySounds();

    /** The sounds, in the given order (at most `maximum` of them). */
    void read (const std::vector<library::SoundId>& sounds, int maximum, Done done);

    /** Up to `count` of the library's favourites, chosen by the seed among them all (the same
        seed, the same choice while the favourites stay the same). */
    void readFavourites (int count, std::uint64_t seed, Done done);

private:
    library::AsyncLibrary& library;
    std::shared_ptr<library::AsyncLibrary::Channel> channel;
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);
};
} // namespace lumo

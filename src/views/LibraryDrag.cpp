/*
 * Encodes a library drag as a juce::var holding a DynamicObject. It carries an array of read sound
 * ids under one property and, optionally, the whole-selection request wrapped in a
 * reference-counted object under another. Having the sounds property is what marks a description
 * as a library drag, so every reader goes through objectOf first. withAllSounds prefers the stored
 * request over the read ids.
 */
#include "views/LibraryDrag.h"

namespace lumo::librarydrag
{
namespace
{
    const juce::Identifier soundsProperty { "librarySounds" };
    const juce::Identifier wholeSelectionProperty { "wholeSelection" };

    /** The request, kept in the description for as long as the drag lives. */
    struct Request final : public juce::ReferenceCountedObject
    {
        // Wrapping the std::function in a ReferenceCountedObject lets a var hold it, and the
        // description's reference keeps it alive as long as the description.
        explicit Request (WholeSelectionRequest r) : request (std::move (r)) {}
        WholeSelectionRequest request;
    };

    juce::DynamicObject* objectOf (const juce::var& description)
    {
        auto* object = description.getDynamicObject();
        return object != nullptr && object->hasProperty (soundsProperty) ? object : nullptr;
    }
} // namespace

juce::var describe (const Ids& readSounds, WholeSelectionRequest wholeSelection)
{
    juce::Array<juce::var> ids;
    ids.ensureStorageAllocated ((int) readSounds.size());
    // Each id goes in as an int64 var so the full 64-bit value comes back out in soundsOf.
    for (auto id : readSounds)
        ids.add (juce::var ((juce::int64) id));
    auto* object = new juce::DynamicObject();
    object->setProperty (soundsProperty, ids);
    if (wholeSelection)
        object->setProperty (wholeSelectionProperty, juce::var (new Request (std::move (wholeSelection))));
    return juce::var (object);
}

bool carriesSounds (const juce::var& description) { return objectOf (description) != nullptr; }

Ids soundsOf (const juce::var& description)
{
    Ids sounds;
    if (auto* object = objectOf (description))
        if (auto* ids = object->getProperty (soundsProperty).getArray())
            for (const auto& id : *ids)
                sounds.push_back ((std::int64_t) (juce::int64) id);
    return sounds;
}

void withAllSounds (const juce::var& description, std::function<void (Ids)> done)
{
    auto* object = objectOf (description);
    if (object == nullptr)
        return;
    if (auto* request = dynamic_cast<Request*> (object->getProperty (wholeSelectionProperty).getObject()))
        return request->request (std::move (done));
    done (soundsOf (description));
}
} // namespace lumo::librarydrag

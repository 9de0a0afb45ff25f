#include "views/LibraryDrag.h"

namespace lumo::librarydrag
{
namespace
{
    const juce::Identifier soundsProperty { "librarySounds" };
}

juce::var describe (const std::vector<std::int64_t>& sounds)
{
    juce::Array<juce::var> ids;
    for (auto id : sounds)
        ids.add (juce::var ((juce::int64) id));
    auto* object = new juce::DynamicObject();
    object->setProperty (soundsProperty, ids);
    return juce::var (object);
}

std::vector<std::int64_t> soundsOf (const juce::var& description)
{
    std::vector<std::int64_t> sounds;
    if (auto* object = description.getDynamicObject())
        if (auto* ids = object->getProperty (soundsProperty).getArray())
            for (const auto& id : *ids)
                sounds.push_back ((std::int64_t) (juce::int64) id);
    return sounds;
}
} // namespace lumo::librarydrag

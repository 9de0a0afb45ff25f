#pragma once

#include "views/ControlPanel.h"

#include <initializer_list>
#include <map>
#include <vector>

namespace lumo
{
/** The knobs and radio groups of a page by the parameter each shows, so that a page can lay
    them out from tables of indices and tests can reach the control of any parameter. The
    controls belong to the page's ControlPanel; this only points at them. */
class ControlLookup
{
public:
    CaptionedKnob& add (int index, CaptionedKnob& knob)
    {
        knobs[index] = &knob;
        return knob;
    }

    RadioButtons& add (int index, RadioButtons& group)
    {
        radioGroups[index] = &group;
        return group;
    }

    CaptionedKnob& knob (int index) const { return *knobs.at (index); }
    RadioButtons& radioGroup (int index) const { return *radioGroups.at (index); }

    /** The knobs of these parameters, in this order. */
    std::vector<CaptionedKnob*> knobsOf (std::initializer_list<int> indices) const
    {
        return knobsOf<std::initializer_list<int>> (indices);
    }

    template <typename Indices>
    std::vector<CaptionedKnob*> knobsOf (const Indices& indices) const
    {
        std::vector<CaptionedKnob*> result;
        for (auto index : indices)
            result.push_back (knobs.at (index));
        return result;
    }

    /** Every knob added, in the order of their parameters. */
    std::vector<CaptionedKnob*> allKnobs() const
    {
        std::vector<CaptionedKnob*> result;
        for (const auto& entry : knobs)
            result.push_back (entry.second);
        return result;
    }

private:
    std::map<int, CaptionedKnob*> knobs;
    std::map<int, RadioButtons*> radioGroups;
};
} // namespace lumo

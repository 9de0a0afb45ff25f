#pragma once

#include "common/Bytes.h"

namespace lumo
{
/** What the multi store asks of the view attached to it. A view attaches with
    MultiStore::attachView and must detach (MultiStore::detachView) before it is destroyed. */
class MultiStoreView
{
public:
    virtual ~MultiStoreView() = default;

    /** Shows one byte of the edit multi: part 0..7, byte 0..15. */
    virtual void showPartValue (int part, int byte, Byte value) = 0;

    /** Enables or disables the "Commit Changes" button. */
    virtual void setCommitEnabled (bool enabled) = 0;

    /** The bank or its names changed: repaint the multi list. */
    virtual void repaintMultiList() = 0;
};
} // namespace lumo

#pragma once

#include "midi/MessageCatalogue.h"
#include "store/PatchRecord.h"
#include "store/multi/MultiName.h"
#include "store/multi/MultiRecord.h"
#include "transfer/TransferPlan.h"

#include <optional>
#include <utility>
#include <vector>

namespace lumo
{
class SoundStore;
class MultiStore;

/** The 128 programs of one synthesizer bank, kept here as they arrive (a backup, a read-back):
    the editor banks never see them. */
class PatchBankFetch final : public TransferPlan
{
public:
    static constexpr int numPrograms = 128;

    PatchBankFetch (const MessageCatalogue& messages, int synthBank);

    int numItems() const override { return numPrograms; }
    int replyBytes() const override;
    bool sendRequests (const std::vector<int>& items, int round) override;
    Match offerPatchReply (const Byte* patch224, Byte checksum, Byte bank, Byte program) override;

    int getSynthBank() const noexcept { return synthBank; }
    /** The program as received intact, or nothing. */
    const std::optional<PatchRecord>& patch (int program) const { return patches.at ((std::size_t) program); }
    /** All 128 in order; only meaningful when every one arrived. */
    std::vector<PatchRecord> allPatches() const;

private:
    const MessageCatalogue& messages;
    int synthBank;
    std::vector<std::optional<PatchRecord>> patches;
};

/** Get Bank: the synthesizer's bank into an editor bank, through the sound store as always
    (the first round is the store's own bank request, so the replies land in that editor bank;
    those that come after the end are kept out by the fetch's tap). The session only counts. */
class EditorBankFetch final : public TransferPlan
{
public:
    EditorBankFetch (SoundStore& store, const MessageCatalogue& messages, int editorBank, int synthBank);

    int numItems() const override { return 128; }
    int replyBytes() const override;
    bool sendRequests (const std::vector<int>& items, int round) override;
    Match offerPatchReply (const Byte* patch224, Byte checksum, Byte bank, Byte program) override;

private:
    SoundStore& store;
    const MessageCatalogue& messages;
    int editorBank, synthBank;
};

/** The 128 multis, kept here (a backup). */
class MultiBankFetch final : public TransferPlan
{
public:
    static constexpr int numMultis = 128;

    explicit MultiBankFetch (const MessageCatalogue& messages);

    int numItems() const override { return numMultis; }
    int replyBytes() const override;
    bool sendRequests (const std::vector<int>& items, int round) override;
    Match offerMultiReply (const Byte* payload129, Byte number) override;

    const std::optional<MultiRecord>& multi (int number) const { return multis.at ((std::size_t) number); }

private:
    const MessageCatalogue& messages;
    std::vector<std::optional<MultiRecord>> multis;
};

/** Get Multi Bank: the multis into the multi store, as always (the store asks for their names
    itself). The session only counts. */
class EditorMultiFetch final : public TransferPlan
{
public:
    EditorMultiFetch (MultiStore& store, const MessageCatalogue& messages);

    int numItems() const override { return 128; }
    int replyBytes() const override;
    bool sendRequests (const std::vector<int>& items, int round) override;
    Match offerMultiReply (const Byte* payload129, Byte number) override;

private:
    MultiStore& store;
    const MessageCatalogue& messages;
};

/** The names of the multis: one request per distinct name key (the patch a multi's first part
    plays), kept here. */
class MultiNameFetch final : public TransferPlan
{
public:
    using Key = std::pair<Byte, Byte>;

    MultiNameFetch (const MessageCatalogue& messages, std::vector<Key> keys);

    int numItems() const override { return (int) keys.size(); }
    int replyBytes() const override;
    bool sendRequests (const std::vector<int>& items, int round) override;
    Match offerMultiNameReply (Byte key1, Byte key2, const Byte* payload23) override;

    /** The name received for this key, or nothing. */
    std::optional<MultiName> nameFor (Key key) const;

private:
    const MessageCatalogue& messages;
    std::vector<Key> keys;
    std::vector<std::optional<MultiName>> names;
};
} // namespace lumo

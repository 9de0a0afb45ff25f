#include "catalogue/ParameterCatalogue.h"

#include "catalogue/NameTables.h"

namespace lumo
{
namespace
{
    using R = DisplayRule;
    using N = ParameterNames;

    constexpr ParameterViews osc = oscillatorView;
    constexpr ParameterViews env = envelopeView;
    constexpr ParameterViews lfo = lfoView;
    constexpr ParameterViews arp = arpeggiatorView;
    constexpr ParameterViews filt = filterAmpView;
    constexpr ParameterViews eqdd = eqDistDelayView;
    constexpr ParameterViews pcr = phaserChorusReverbView;

    constexpr ParameterInfo row (int index, int maximum, DisplayRule rule, ParameterViews views, const char* role,
                                 ParameterNames names = N::none)
    {
        return { index, 0, static_cast<Byte> (maximum), rule, views, names, role };
    }

    constexpr ParameterInfo noControl (int index, const char* role)
    {
        return row (index, 127, R::none, noView, role);
    }

    constexpr ParameterInfo reserved (int index) { return row (index, 0, R::none, noView, "reserved"); }

    // A name character: printable ASCII, so its minimum is the space.
    constexpr ParameterInfo nameRow (int index, const char* role)
    {
        return { index, 32, 126, R::text, patchView, N::none, role };
    }

    // clang-format off
    constexpr std::array<ParameterInfo, numPatchParameters> catalogue { {
        noControl (0, "no control in any view; kept and sent like every other byte"),
        noControl (1, "no control in any view"),
        row (2, 127, R::value, patchView, "patch level"),
        row (3, 127, R::value, patchView, "portamento"),
        row (4, 1, R::voiceMode, patchView | osc, "hypersaw voice: 1 = on; also switches the oscillator view into its hypersaw layout"),
        row (5, 1, R::voiceMode, patchView, "dual mode: 1 = on"),
        row (6, 12, R::value, patchView, "pitch bend range"),
        row (7, 127, R::value, osc, "auxiliary oscillator level (noise or ring modulator, chosen by index 34)"),
        row (8, 127, R::value, patchView, "dual mode detune (its control is visible only while index 5 is 1)"),
        row (9, 127, R::value, osc, "hypersaw slider, one of spread and intensity"),
        row (10, 127, R::value, osc, "hypersaw slider, the other of spread and intensity"),
        row (11, 1, R::toggle, arp, "arpeggiator on"),
        row (12, 4, R::radio, arp, "arpeggiator mode, five options"),
        row (13, 2, R::radio, arp, "arpeggiator range, three options"),
        row (14, 127, R::value, arp, "arpeggiator slider"),
        row (15, 127, R::value, arp, "arpeggiator slider"),
        row (16, 117, R::value, arp, "arpeggiator slider"),
        row (17, 1, R::toggle, arp, "arpeggiator MIDI clock sync on"),
        row (18, 8, R::radio, arp, "arpeggiator external sync clock beat ratio, nine options"),
        row (19, 1, R::selectorItem, patchView, "key mode: 0 = polyphonic, 1 = monophonic"),
        row (20, 48, R::minus24, osc, "oscillator group 1 coarse tune"),
        row (21, 127, R::value, osc, "oscillator group 1 slider"),
        row (22, 127, R::value, osc, "oscillator group 1 slider"),
        row (23, 127, R::value, osc, "oscillator group 1 slider"),
        row (24, 127, R::value, osc, "oscillator group 1 slider"),
        row (25, 127, R::value, osc, "oscillator group 1 slider"),
        row (26, 7, R::packedRadio, osc, "oscillator group 1 sub oscillator: bits 0-1 tuning option, bit 2 shape"),
        row (27, 127, R::minus64, osc, "oscillator group 1 sub oscillator detune"),
        row (28, 71, R::value, osc, "oscillator group 1 wavetable", N::wavetables),
        row (29, 127, R::value, osc, "oscillator group 1 wave within its wavetable, 0..size - 1"),
        row (30, 127, R::value, osc, "oscillator group 1 slider"),
        row (31, 127, R::value, osc, "oscillator group 1 slider"),
        row (32, 127, R::value, osc, "oscillator group 1 slider; set to 0 when hard sync (48) is switched on"),
        noControl (33, "no control in any view"),
        row (34, 1, R::selectorItem, patchView | osc, "auxiliary oscillator mode: 0 = noise, 1 = ring modulator"),
        row (35, 48, R::minus24, osc, "oscillator group 2 coarse tune"),
        row (36, 127, R::minus64, osc, "oscillator group 2 slider, one of fine tune and sub oscillator detune"),
        row (37, 127, R::value, osc, "oscillator group 2 slider"),
        row (38, 127, R::value, osc, "oscillator group 2 slider"),
        row (39, 127, R::value, osc, "oscillator group 2 slider"),
        row (40, 127, R::value, osc, "oscillator group 2 slider"),
        row (41, 127, R::value, osc, "oscillator group 2 slider"),
        row (42, 7, R::packedRadio, osc, "oscillator group 2 sub oscillator, packed as index 26"),
        row (43, 127, R::minus64, osc, "oscillator group 2 slider, the other of fine tune and sub oscillator detune"),
        row (44, 71, R::value, osc, "oscillator group 2 wavetable", N::wavetables),
        row (45, 127, R::value, osc, "oscillator group 2 wave within its wavetable, 0..size - 1"),
        row (46, 127, R::value, osc, "oscillator group 2 slider"),
        row (47, 127, R::value, osc, "oscillator group 2 slider"),
        row (48, 1, R::toggle, osc, "hard sync"),
        row (49, 1, R::toggle, osc, "hypersaw sub oscillator"),
        row (50, 5, R::radio, filt, "filter 1 type: bit 0 set = 4 poles; value / 2: 0 low-pass, 1 band-pass, 2 high-pass"),
        row (51, 1, R::voiceMode, patchView | filt, "dual filter mode: 1 = on; enables filter 2 and the filter balance"),
        row (52, 127, R::value, filt, "filter 1 cutoff frequency"),
        row (53, 127, R::value, filt, "filter 1 resonance"),
        row (54, 127, R::value, filt, "filter 1 EG1 to cutoff"),
        row (55, 127, R::value, filt, "filter 1 EG2 to cutoff"),
        row (56, 127, R::value, filt, "filter 1 LFO2 to cutoff"),
        row (57, 127, R::value, filt, "filter 1 LFO3 to cutoff"),
        row (58, 127, R::value, filt, "filter 1 key follow key"),
        row (59, 127, R::value, filt, "filter 1 key follow amount"),
        noControl (60, "no control in any view"),
        row (61, 2, R::radio, filt, "limiter curve, three options"),
        row (62, 127, R::minus64, filt, "stereo pan before the effects"),
        row (63, 127, R::value, filt, "LFO1 to amplifier"),
        row (64, 127, R::value, filt, "LFO2 to pan"),
        row (65, 5, R::radio, filt, "filter 2 type, coded as filter 1 type"),
        row (66, 127, R::value, filt, "filter 2 cutoff frequency"),
        row (67, 127, R::value, filt, "filter 2 resonance"),
        row (68, 127, R::value, filt, "filter 2 EG1 to cutoff"),
        row (69, 127, R::value, filt, "filter 2 EG2 to cutoff"),
        row (70, 127, R::value, env, "envelope 1 attack"),
        row (71, 127, R::value, env, "envelope 1 decay"),
        row (72, 127, R::value, env, "envelope 1 sustain"),
        row (73, 127, R::value, env, "envelope 1 release"),
        reserved (74),
        row (75, 127, R::value, env, "envelope 2 attack"),
        row (76, 127, R::value, env, "envelope 2 decay"),
        row (77, 127, R::value, env, "envelope 2 sustain"),
        row (78, 127, R::value, env, "envelope 2 release"),
        row (79, 1, R::toggle, env, "envelope 2 switch captioned \"Bass Delay\""),
        row (80, 127, R::value, env, "envelope 3 attack"),
        row (81, 127, R::value, env, "envelope 3 decay"),
        row (82, 127, R::value, env, "envelope 3 sustain"),
        row (83, 127, R::value, env, "envelope 3 release"),
        row (84, 1, R::toggle, env, "envelope 3 switch captioned \"Bass Delay\""),
        row (85, 127, R::value, filt, "filter 2 LFO2 to cutoff"),
        row (86, 127, R::value, filt, "filter 2 LFO3 to cutoff"),
        row (87, 127, R::value, filt, "filter 2 key follow key"),
        row (88, 127, R::value, filt, "filter 2 key follow amount"),
        row (89, 127, R::minus64, filt, "filter balance (filter 1 against filter 2)"),
        row (90, 127, R::value, lfo, "LFO 1 shape", N::lfoShapes),
        row (91, 127, R::value, lfo, "LFO 2 shape", N::lfoShapes),
        row (92, 127, R::value, lfo, "LFO 3 shape", N::lfoShapes),
        row (93, 127, R::value, lfo, "LFO 1 rate"),
        row (94, 127, R::value, lfo, "LFO 2 rate"),
        row (95, 127, R::value, lfo, "LFO 3 rate"),
        row (96, 4, R::radio, lfo, "LFO 1 operating mode, five options"),
        row (97, 4, R::radio, lfo, "LFO 2 operating mode, five options"),
        row (98, 2, R::radio, lfo, "LFO 3 operating mode, three options"),
        row (99, 12, R::radio, lfo, "LFO 1 clock", N::lfoSync),
        row (100, 12, R::radio, lfo, "LFO 2 clock", N::lfoSync),
        row (101, 12, R::radio, lfo, "LFO 3 clock", N::lfoSync),
        row (102, 127, R::value, lfo, "LFO 1 delay"),
        row (103, 127, R::value, lfo, "LFO 2 decay"),
        reserved (104),
        row (105, 34, R::listPosition, modMatrix123View, "modulation slot 1 source", N::modSources),
        row (106, 82, R::listPosition, modMatrix123View, "modulation slot 1 destination 1", N::modDestinations),
        row (107, 127, R::minus64, modMatrix123View, "modulation slot 1 amount 1"),
        row (108, 82, R::listPosition, modMatrix123View, "modulation slot 1 destination 2", N::modDestinations),
        row (109, 127, R::minus64, modMatrix123View, "modulation slot 1 amount 2"),
        row (110, 82, R::listPosition, modMatrix123View, "modulation slot 1 destination 3", N::modDestinations),
        row (111, 127, R::minus64, modMatrix123View, "modulation slot 1 amount 3"),
        row (112, 34, R::listPosition, modMatrix123View, "modulation slot 2 source", N::modSources),
        row (113, 82, R::listPosition, modMatrix123View, "modulation slot 2 destination 1", N::modDestinations),
        row (114, 127, R::minus64, modMatrix123View, "modulation slot 2 amount 1"),
        row (115, 82, R::listPosition, modMatrix123View, "modulation slot 2 destination 2", N::modDestinations),
        row (116, 127, R::minus64, modMatrix123View, "modulation slot 2 amount 2"),
        row (117, 82, R::listPosition, modMatrix123View, "modulation slot 2 destination 3", N::modDestinations),
        row (118, 127, R::minus64, modMatrix123View, "modulation slot 2 amount 3"),
        row (119, 34, R::listPosition, modMatrix123View, "modulation slot 3 source", N::modSources),
        row (120, 82, R::listPosition, modMatrix123View, "modulation slot 3 destination 1", N::modDestinations),
        row (121, 127, R::minus64, modMatrix123View, "modulation slot 3 amount 1"),
        row (122, 82, R::listPosition, modMatrix123View, "modulation slot 3 destination 2", N::modDestinations),
        row (123, 127, R::minus64, modMatrix123View, "modulation slot 3 amount 2"),
        row (124, 82, R::listPosition, modMatrix123View, "modulation slot 3 destination 3", N::modDestinations),
        row (125, 127, R::minus64, modMatrix123View, "modulation slot 3 amount 3"),
        row (126, 34, R::listPosition, modMatrix456View, "modulation slot 4 source", N::modSources),
        row (127, 82, R::listPosition, modMatrix456View, "modulation slot 4 destination 1", N::modDestinations),
        row (128, 127, R::minus64, modMatrix456View, "modulation slot 4 amount 1"),
        row (129, 82, R::listPosition, modMatrix456View, "modulation slot 4 destination 2", N::modDestinations),
        row (130, 127, R::minus64, modMatrix456View, "modulation slot 4 amount 2"),
        row (131, 82, R::listPosition, modMatrix456View, "modulation slot 4 destination 3", N::modDestinations),
        row (132, 127, R::minus64, modMatrix456View, "modulation slot 4 amount 3"),
        row (133, 34, R::listPosition, modMatrix456View, "modulation slot 5 source", N::modSources),
        row (134, 82, R::listPosition, modMatrix456View, "modulation slot 5 destination 1", N::modDestinations),
        row (135, 127, R::minus64, modMatrix456View, "modulation slot 5 amount 1"),
        row (136, 82, R::listPosition, modMatrix456View, "modulation slot 5 destination 2", N::modDestinations),
        row (137, 127, R::minus64, modMatrix456View, "modulation slot 5 amount 2"),
        row (138, 82, R::listPosition, modMatrix456View, "modulation slot 5 destination 3", N::modDestinations),
        row (139, 127, R::minus64, modMatrix456View, "modulation slot 5 amount 3"),
        row (140, 34, R::listPosition, modMatrix456View, "modulation slot 6 source", N::modSources),
        row (141, 82, R::listPosition, modMatrix456View, "modulation slot 6 destination 1", N::modDestinations),
        row (142, 127, R::minus64, modMatrix456View, "modulation slot 6 amount 1"),
        row (143, 82, R::listPosition, modMatrix456View, "modulation slot 6 destination 2", N::modDestinations),
        row (144, 127, R::minus64, modMatrix456View, "modulation slot 6 amount 2"),
        row (145, 82, R::listPosition, modMatrix456View, "modulation slot 6 destination 3", N::modDestinations),
        row (146, 127, R::minus64, modMatrix456View, "modulation slot 6 amount 3"),
        row (147, 127, R::minus64, env, "envelope 1 slope"),
        row (148, 127, R::minus64, env, "envelope 2 slope"),
        row (149, 127, R::minus64, env, "envelope 3 slope"),
        row (150, 127, R::value, pcr, "phaser slider"),
        row (151, 127, R::value, pcr, "phaser slider"),
        row (152, 127, R::value, pcr, "phaser slider"),
        row (153, 127, R::minus64, pcr, "phaser bipolar slider"),
        row (154, 127, R::value, pcr, "phaser slider"),
        row (155, 127, R::value, pcr, "phaser slider"),
        reserved (156),
        reserved (157),
        reserved (158),
        reserved (159),
        row (160, 1, R::radio, eqdd, "stereo delay mode, two options"),
        row (161, 127, R::value, eqdd, "stereo delay slider (mix, time or feedback)"),
        row (162, 127, R::value, eqdd, "stereo delay slider (mix, time or feedback)"),
        row (163, 127, R::value, eqdd, "stereo delay slider (mix, time or feedback)"),
        noControl (164, "no control in any view"),
        row (165, 2, R::radio, eqdd, "delay time sync mode, three options; 1 = MIDI clock"),
        row (166, 13, R::radio, eqdd, "delay time MIDI clock beat, fourteen options"),
        reserved (167),
        reserved (168),
        reserved (169),
        row (170, 127, R::value, pcr, "modulated delay effect slider"),
        row (171, 3, R::radio, pcr, "modulated delay effect mode, four options"),
        row (172, 127, R::value, pcr, "modulated delay effect slider"),
        row (173, 127, R::value, pcr, "modulated delay effect slider"),
        row (174, 127, R::value, pcr, "modulated delay effect slider"),
        row (175, 127, R::value, pcr, "modulated delay effect slider"),
        reserved (176),
        reserved (177),
        reserved (178),
        row (179, 127, R::value, patchView, "panorama"),
        row (180, 127, R::value, pcr, "reverb slider"),
        row (181, 127, R::value, pcr, "reverb slider"),
        row (182, 127, R::value, pcr, "reverb slider"),
        row (183, 127, R::value, pcr, "reverb slider"),
        row (184, 127, R::value, pcr, "reverb slider"),
        row (185, 127, R::value, eqdd, "distortion slider (mix or drive)"),
        row (186, 127, R::value, eqdd, "distortion slider (mix or drive)"),
        row (187, 4, R::value, eqdd, "distortion algorithm", N::distortionAlgorithms),
        row (188, 127, R::value, eqdd, "final level after the effects"),
        row (189, 3, R::radio, eqdd, "distortion corner frequency: 0 = 1 kHz, 1 = 2 kHz, 2 = 4 kHz, 3 = 8 kHz"),
        row (190, 127, R::value, eqdd, "EQ low shelf frequency"),
        row (191, 127, R::quarterSteps, eqdd, "EQ low shelf gain"),
        row (192, 127, R::value, eqdd, "EQ mid peak frequency"),
        row (193, 127, R::value, eqdd, "EQ mid peak Q"),
        row (194, 127, R::quarterSteps, eqdd, "EQ mid peak gain"),
        row (195, 127, R::value, eqdd, "EQ high shelf frequency"),
        row (196, 127, R::quarterSteps, eqdd, "EQ high shelf gain"),
        row (197, 63, R::value, eqdd, "formant filter slider"),
        row (198, 127, R::value, eqdd, "formant filter slider"),
        row (199, 127, R::value, eqdd, "formant filter slider"),
        row (200, 19, R::selectorItem, patchView, "category", N::categories),
        row (201, 127, R::value, eqdd, "formant filter slider"),
        nameRow (202, "patch name character 1"),
        nameRow (203, "patch name character 2"),
        nameRow (204, "patch name character 3"),
        nameRow (205, "patch name character 4"),
        nameRow (206, "patch name character 5"),
        nameRow (207, "patch name character 6"),
        nameRow (208, "patch name character 7"),
        nameRow (209, "patch name character 8"),
        nameRow (210, "patch name character 9"),
        nameRow (211, "patch name character 10"),
        nameRow (212, "patch name character 11"),
        nameRow (213, "patch name character 12"),
        nameRow (214, "patch name character 13"),
        nameRow (215, "patch name character 14"),
        nameRow (216, "patch name character 15"),
        nameRow (217, "patch name character 16"),
        nameRow (218, "patch name character 17"),
        nameRow (219, "patch name character 18"),
        nameRow (220, "patch name character 19"),
        nameRow (221, "patch name character 20"),
        nameRow (222, "patch name character 21"),
        nameRow (223, "patch name character 22"),
    } };
    // clang-format on

    constexpr bool rowsInIndexOrder()
    {
        for (size_t i = 0; i < catalogue.size(); ++i)
            if (catalogue[i].index != static_cast<int> (i))
                return false;
        return true;
    }

    static_assert (rowsInIndexOrder(), "row i of the catalogue must describe index i");

    template <typename Field>
    constexpr std::array<Byte, numPatchParameters> column (Field field)
    {
        std::array<Byte, numPatchParameters> values {};
        for (size_t i = 0; i < values.size(); ++i)
            values[i] = field (catalogue[i]);
        return values;
    }

    constexpr auto maxima = column ([] (const ParameterInfo& info) { return info.maximum; });
    constexpr auto minima = column ([] (const ParameterInfo& info) { return info.minimum; });
} // namespace

Byte ParameterInfo::defaultValue() const noexcept
{
    jassert (index >= 0 && index < numPatchParameters);
    return ParameterDefaults()[static_cast<size_t> (index)];
}

const juce::StringArray* nameTableFor (ParameterNames names)
{
    switch (names)
    {
        case N::distortionAlgorithms: return &DistortionAlgorithmNames();
        case N::lfoSync: return &LfoSyncNames();
        case N::lfoShapes: return &LfoShapeNames();
        case N::modSources: return &ModSourceNames();
        case N::modDestinations: return &ModDestinationNames();
        case N::wavetables: return &WavetableNames();
        case N::categories: return &CategoryNames();
        case N::none: break;
    }
    return nullptr;
}

const std::array<ParameterInfo, numPatchParameters>& ParameterCatalogue() noexcept { return catalogue; }

const ParameterInfo* findParameter (int index) noexcept
{
    if (index < 0 || index >= numPatchParameters)
        return nullptr;
    return &catalogue[static_cast<size_t> (index)];
}

const std::array<Byte, numPatchParameters>& ParameterDefaults() noexcept { return defaultPatchBytes(); }

const std::array<Byte, numPatchParameters>& ParameterMaxima() noexcept { return maxima; }

const std::array<Byte, numPatchParameters>& ParameterMinima() noexcept { return minima; }

int sanitiseParameter (int index, int value) noexcept
{
    if (index < 0 || index >= numPatchParameters)
        return 0;

    const auto i = static_cast<size_t> (index);
    const int defaultValue = ParameterDefaults()[i];

    if (value > 0 && value < static_cast<int> (minima[i]))
        value = defaultValue;

    if (value > static_cast<int> (maxima[i]))
        value = defaultValue;

    return value;
}
} // namespace lumo

/*
 * Describes every patch byte in one compile-time table, with row i describing byte i. Small
 * constructor helpers build the rows, and a static_assert checks their index order. Constant
 * minimum and maximum columns are derived from the table at compile time. sanitiseParameter checks
 * incoming values against those columns and falls back to the default bytes. Other lookups return
 * a row by index, return the whole table, or map a row's ParameterNames tag to the shared name
 * table that labels its values.
 */
#include "catalogue/ParameterCatalogue.h"

#include "catalogue/NameTables.h"

namespace lumo
{
namespace
{
    using R = DisplayRule;
    using N = ParameterNames;

    // Short aliases keep each row on one line. Rows combine views with |, as patchView | osc on
    // Hypersaw Voice, so one byte can appear in more than one view.
    constexpr ParameterViews osc = oscillatorView;
    constexpr ParameterViews env = envelopeView;
    constexpr ParameterViews lfo = lfoView;
    constexpr ParameterViews arp = arpeggiatorView;
    constexpr ParameterViews filt = filterAmpView;
    constexpr ParameterViews eqdd = eqDistDelayView;
    constexpr ParameterViews pcr = phaserChorusReverbView;

    // Every row made here has minimum 0; only nameRow sets another. The braces fill
    // ParameterInfo's members in declaration order, so the order index, minimum, maximum, rule,
    // views, names, role, name must match that declaration.
    constexpr ParameterInfo row (int index, const char* name, int maximum, DisplayRule rule, ParameterViews views, const char* role,
                                 ParameterNames names = N::none)
    {
        // maximum is narrowed to Byte; every row in the table passes 127 or less.
        return { index, 0, static_cast<Byte> (maximum), rule, views, names, role, name };
    }

    // No control sets these bytes, so they have no name of their own.
    constexpr ParameterInfo noControl (int index, const char* role)
    {
        // A full 0..127 range with no display rule and no view, so sanitiseParameter keeps any
        // value from 0 to 127 for these bytes.
        return row (index, nullptr, 127, R::none, noView, role);
    }

    // With maximum 0, sanitiseParameter replaces every positive value with the byte's default. For
    // example, reserved (74) given 5 returns ParameterDefaults()[74]. These rows carry no name, no
    // rule and no view.
    constexpr ParameterInfo reserved (int index) { return row (index, nullptr, 0, R::none, noView, "reserved"); }

    // A name character: printable ASCII, so its minimum is the space.
    constexpr ParameterInfo nameRow (int index, const char* role)
    {
        // Range 32..126 with the text rule. Given 10, sanitiseParameter sees 0 < 10 < 32 and
        // returns the default. Given 127 it sees more than 126 and also returns the default. Given
        // 0 it passes both tests and keeps 0.
        return { index, 32, 126, R::text, patchView, N::none, role, "Patch Name" };
    }

    // clang-format off
    constexpr std::array<ParameterInfo, numPatchParameters> catalogue { {
        noControl (0, "no control in any view; kept and sent like every other byte"),
        noControl (1, "no control in any view"),
        row (2, "Patch Level", 127, R::value, patchView, "patch level"),
        row (3, "Portamento", 127, R::value, patchView, "portamento"),
        row (4, "Hypersaw Voice", 1, R::voiceMode, patchView | osc, "hypersaw voice: 1 = on; also switches the oscillator view into its hypersaw layout"),
        row (5, "Dual Mode", 1, R::voiceMode, patchView, "dual mode: 1 = on"),
        row (6, "Bend Range", 12, R::value, patchView, "pitch bend range"),
        row (7, "Aux Osc Level", 127, R::value, osc, "auxiliary oscillator level (noise or ring modulator, chosen by index 34)"),
        row (8, "Dual Mode Detune", 127, R::value, patchView, "dual mode detune (its control is visible only while index 5 is 1)"),
        row (9, "Hypersaw Intensity", 127, R::value, osc, "hypersaw slider, one of spread and intensity"),
        row (10, "Hypersaw Spread", 127, R::value, osc, "hypersaw slider, the other of spread and intensity"),
        row (11, "Arpeggiator", 1, R::toggle, arp, "arpeggiator on"),
        row (12, "Arpeggiator Mode", 4, R::radio, arp, "arpeggiator mode, five options"),
        row (13, "Arpeggiator Range", 2, R::radio, arp, "arpeggiator range, three options"),
        row (14, "Arpeggiator Tempo", 127, R::value, arp, "arpeggiator slider"),
        row (15, "Arpeggiator Note Length", 127, R::value, arp, "arpeggiator slider"),
        row (16, "Arpeggiator Pattern", 117, R::value, arp, "arpeggiator slider"),
        row (17, "Arpeggiator MIDI Clock Sync", 1, R::toggle, arp, "arpeggiator MIDI clock sync on"),
        row (18, "Arpeggiator Beat Ratio", 8, R::radio, arp, "arpeggiator external sync clock beat ratio, nine options"),
        row (19, "Key Mode", 1, R::selectorItem, patchView, "key mode: 0 = polyphonic, 1 = monophonic", N::keyModes),
        row (20, "Osc 1 Coarse Tune", 48, R::minus24, osc, "oscillator group 1 coarse tune"),
        row (21, "Osc 1 Sawtooth Level", 127, R::value, osc, "oscillator group 1 slider"),
        row (22, "Osc 1 Wavetable Level", 127, R::value, osc, "oscillator group 1 slider"),
        row (23, "Osc 1 Pulse Level", 127, R::value, osc, "oscillator group 1 slider"),
        row (24, "Osc 1 Pulse Width", 127, R::value, osc, "oscillator group 1 slider"),
        row (25, "Osc 1 LFO1 to Pitch", 127, R::value, osc, "oscillator group 1 slider"),
        row (26, "Osc 1 Sub Osc Tuning & Shape", 7, R::packedRadio, osc, "oscillator group 1 sub oscillator: bits 0-1 tuning option, bit 2 shape"),
        row (27, "Osc 1 Sub Osc Detune", 127, R::minus64, osc, "oscillator group 1 sub oscillator detune"),
        row (28, "Osc 1 Wavetable", 71, R::value, osc, "oscillator group 1 wavetable", N::wavetables),
        row (29, "Osc 1 Wave Number", 127, R::value, osc, "oscillator group 1 wave within its wavetable, 0..size - 1"),
        row (30, "Osc 1 Sub Osc Level", 127, R::value, osc, "oscillator group 1 slider"),
        row (31, "Osc 1 LFO2 to Width", 127, R::value, osc, "oscillator group 1 slider"),
        row (32, "WT2 FM Amount", 127, R::value, osc, "oscillator group 1 slider; set to 0 when hard sync (48) is switched on"),
        noControl (33, "no control in any view"),
        row (34, "Aux Oscillator Mode", 1, R::selectorItem, patchView | osc, "auxiliary oscillator mode: 0 = noise, 1 = ring modulator", N::auxOscillatorModes),
        row (35, "Osc 2 Coarse Tune", 48, R::minus24, osc, "oscillator group 2 coarse tune"),
        row (36, "Osc 2 Fine Tune", 127, R::minus64, osc, "oscillator group 2 slider, one of fine tune and sub oscillator detune"),
        row (37, "Osc 2 Sawtooth Level", 127, R::value, osc, "oscillator group 2 slider"),
        row (38, "Osc 2 Wavetable Level", 127, R::value, osc, "oscillator group 2 slider"),
        row (39, "Osc 2 Pulse Level", 127, R::value, osc, "oscillator group 2 slider"),
        row (40, "Osc 2 Pulse Width", 127, R::value, osc, "oscillator group 2 slider"),
        row (41, "Osc 2 LFO1 to Pitch", 127, R::value, osc, "oscillator group 2 slider"),
        row (42, "Osc 2 Sub Osc Tuning & Shape", 7, R::packedRadio, osc, "oscillator group 2 sub oscillator, packed as index 26"),
        row (43, "Osc 2 Sub Osc Detune", 127, R::minus64, osc, "oscillator group 2 slider, the other of fine tune and sub oscillator detune"),
        row (44, "Osc 2 Wavetable", 71, R::value, osc, "oscillator group 2 wavetable", N::wavetables),
        row (45, "Osc 2 Wave Number", 127, R::value, osc, "oscillator group 2 wave within its wavetable, 0..size - 1"),
        row (46, "Osc 2 Sub Osc Level", 127, R::value, osc, "oscillator group 2 slider"),
        row (47, "Osc 2 LFO2 to Width", 127, R::value, osc, "oscillator group 2 slider"),
        row (48, "Hard Sync", 1, R::toggle, osc, "hard sync"),
        row (49, "Hypersaw Sub Oscillator", 1, R::toggle, osc, "hypersaw sub oscillator"),
        row (50, "Filter 1 Type", 5, R::radio, filt, "filter 1 type: bit 0 set = 4 poles; value / 2: 0 low-pass, 1 band-pass, 2 high-pass"),
        row (51, "Dual Filter Mode", 1, R::voiceMode, patchView | filt, "dual filter mode: 1 = on; enables filter 2 and the filter balance"),
        row (52, "Filter 1 Cutoff", 127, R::value, filt, "filter 1 cutoff frequency"),
        row (53, "Filter 1 Resonance", 127, R::value, filt, "filter 1 resonance"),
        row (54, "Filter 1 EG1 to Frequency", 127, R::value, filt, "filter 1 EG1 to cutoff"),
        row (55, "Filter 1 EG2 to Frequency", 127, R::value, filt, "filter 1 EG2 to cutoff"),
        row (56, "Filter 1 LFO2 to Frequency", 127, R::value, filt, "filter 1 LFO2 to cutoff"),
        row (57, "Filter 1 LFO3 to Frequency", 127, R::value, filt, "filter 1 LFO3 to cutoff"),
        row (58, "Filter 1 Key Follow Key", 127, R::value, filt, "filter 1 key follow key"),
        row (59, "Filter 1 Key Follow Amount", 127, R::value, filt, "filter 1 key follow amount"),
        noControl (60, "no control in any view"),
        row (61, "Limiter Curve", 2, R::radio, filt, "limiter curve, three options"),
        row (62, "Stereo Pan (pre-fx)", 127, R::minus64, filt, "stereo pan before the effects"),
        row (63, "LFO1 to Amplifier", 127, R::value, filt, "LFO1 to amplifier"),
        row (64, "LFO2 to Pan", 127, R::value, filt, "LFO2 to pan"),
        row (65, "Filter 2 Type", 5, R::radio, filt, "filter 2 type, coded as filter 1 type"),
        row (66, "Filter 2 Cutoff", 127, R::value, filt, "filter 2 cutoff frequency"),
        row (67, "Filter 2 Resonance", 127, R::value, filt, "filter 2 resonance"),
        row (68, "Filter 2 EG1 to Frequency", 127, R::value, filt, "filter 2 EG1 to cutoff"),
        row (69, "Filter 2 EG2 to Frequency", 127, R::value, filt, "filter 2 EG2 to cutoff"),
        row (70, "EG1 Attack", 127, R::value, env, "envelope 1 attack"),
        row (71, "EG1 Decay", 127, R::value, env, "envelope 1 decay"),
        row (72, "EG1 Sustain", 127, R::value, env, "envelope 1 sustain"),
        row (73, "EG1 Release", 127, R::value, env, "envelope 1 release"),
        reserved (74),
        row (75, "EG2 Attack", 127, R::value, env, "envelope 2 attack"),
        row (76, "EG2 Decay", 127, R::value, env, "envelope 2 decay"),
        row (77, "EG2 Sustain", 127, R::value, env, "envelope 2 sustain"),
        row (78, "EG2 Release", 127, R::value, env, "envelope 2 release"),
        row (79, "EG2 Bass Delay", 1, R::toggle, env, "envelope 2 switch captioned \"Bass Delay\""),
        row (80, "EG3 Attack", 127, R::value, env, "envelope 3 attack"),
        row (81, "EG3 Decay", 127, R::value, env, "envelope 3 decay"),
        row (82, "EG3 Sustain", 127, R::value, env, "envelope 3 sustain"),
        row (83, "EG3 Release", 127, R::value, env, "envelope 3 release"),
        row (84, "EG3 Bass Delay", 1, R::toggle, env, "envelope 3 switch captioned \"Bass Delay\""),
        row (85, "Filter 2 LFO2 to Frequency", 127, R::value, filt, "filter 2 LFO2 to cutoff"),
        row (86, "Filter 2 LFO3 to Frequency", 127, R::value, filt, "filter 2 LFO3 to cutoff"),
        row (87, "Filter 2 Key Follow Key", 127, R::value, filt, "filter 2 key follow key"),
        row (88, "Filter 2 Key Follow Amount", 127, R::value, filt, "filter 2 key follow amount"),
        row (89, "Filter Balance", 127, R::minus64, filt, "filter balance (filter 1 against filter 2)"),
        row (90, "LFO 1 Shape", 127, R::value, lfo, "LFO 1 shape", N::lfoShapes),
        row (91, "LFO 2 Shape", 127, R::value, lfo, "LFO 2 shape", N::lfoShapes),
        row (92, "LFO 3 Shape", 127, R::value, lfo, "LFO 3 shape", N::lfoShapes),
        row (93, "LFO 1 Rate", 127, R::value, lfo, "LFO 1 rate"),
        row (94, "LFO 2 Rate", 127, R::value, lfo, "LFO 2 rate"),
        row (95, "LFO 3 Rate", 127, R::value, lfo, "LFO 3 rate"),
        row (96, "LFO 1 Operating Mode", 4, R::radio, lfo, "LFO 1 operating mode, five options"),
        row (97, "LFO 2 Operating Mode", 4, R::radio, lfo, "LFO 2 operating mode, five options"),
        row (98, "LFO 3 Operating Mode", 2, R::radio, lfo, "LFO 3 operating mode, three options"),
        row (99, "LFO 1 MIDI Clock", 12, R::radio, lfo, "LFO 1 clock", N::lfoSync),
        row (100, "LFO 2 MIDI Clock", 12, R::radio, lfo, "LFO 2 clock", N::lfoSync),
        row (101, "LFO 3 MIDI Clock", 12, R::radio, lfo, "LFO 3 clock", N::lfoSync),
        row (102, "LFO 1 Delay", 127, R::value, lfo, "LFO 1 delay"),
        row (103, "LFO 2 Decay", 127, R::value, lfo, "LFO 2 decay"),
        reserved (104),
        row (105, "Mod Slot 1 Source", 34, R::listPosition, modMatrix123View, "modulation slot 1 source", N::modSources),
        row (106, "Mod Slot 1 Destination 1", 82, R::listPosition, modMatrix123View, "modulation slot 1 destination 1", N::modDestinations),
        row (107, "Mod Slot 1 Amount 1", 127, R::minus64, modMatrix123View, "modulation slot 1 amount 1"),
        row (108, "Mod Slot 1 Destination 2", 82, R::listPosition, modMatrix123View, "modulation slot 1 destination 2", N::modDestinations),
        row (109, "Mod Slot 1 Amount 2", 127, R::minus64, modMatrix123View, "modulation slot 1 amount 2"),
        row (110, "Mod Slot 1 Destination 3", 82, R::listPosition, modMatrix123View, "modulation slot 1 destination 3", N::modDestinations),
        row (111, "Mod Slot 1 Amount 3", 127, R::minus64, modMatrix123View, "modulation slot 1 amount 3"),
        row (112, "Mod Slot 2 Source", 34, R::listPosition, modMatrix123View, "modulation slot 2 source", N::modSources),
        row (113, "Mod Slot 2 Destination 1", 82, R::listPosition, modMatrix123View, "modulation slot 2 destination 1", N::modDestinations),
        row (114, "Mod Slot 2 Amount 1", 127, R::minus64, modMatrix123View, "modulation slot 2 amount 1"),
        row (115, "Mod Slot 2 Destination 2", 82, R::listPosition, modMatrix123View, "modulation slot 2 destination 2", N::modDestinations),
        row (116, "Mod Slot 2 Amount 2", 127, R::minus64, modMatrix123View, "modulation slot 2 amount 2"),
        row (117, "Mod Slot 2 Destination 3", 82, R::listPosition, modMatrix123View, "modulation slot 2 destination 3", N::modDestinations),
        row (118, "Mod Slot 2 Amount 3", 127, R::minus64, modMatrix123View, "modulation slot 2 amount 3"),
        row (119, "Mod Slot 3 Source", 34, R::listPosition, modMatrix123View, "modulation slot 3 source", N::modSources),
        row (120, "Mod Slot 3 Destination 1", 82, R::listPosition, modMatrix123View, "modulation slot 3 destination 1", N::modDestinations),
        row (121, "Mod Slot 3 Amount 1", 127, R::minus64, modMatrix123View, "modulation slot 3 amount 1"),
        row (122, "Mod Slot 3 Destination 2", 82, R::listPosition, modMatrix123View, "modulation slot 3 destination 2", N::modDestinations),
        row (123, "Mod Slot 3 Amount 2", 127, R::minus64, modMatrix123View, "modulation slot 3 amount 2"),
        row (124, "Mod Slot 3 Destination 3", 82, R::listPosition, modMatrix123View, "modulation slot 3 destination 3", N::modDestinations),
        row (125, "Mod Slot 3 Amount 3", 127, R::minus64, modMatrix123View, "modulation slot 3 amount 3"),
        row (126, "Mod Slot 4 Source", 34, R::listPosition, modMatrix456View, "modulation slot 4 source", N::modSources),
        row (127, "Mod Slot 4 Destination 1", 82, R::listPosition, modMatrix456View, "modulation slot 4 destination 1", N::modDestinations),
        row (128, "Mod Slot 4 Amount 1", 127, R::minus64, modMatrix456View, "modulation slot 4 amount 1"),
        row (129, "Mod Slot 4 Destination 2", 82, R::listPosition, modMatrix456View, "modulation slot 4 destination 2", N::modDestinations),
        row (130, "Mod Slot 4 Amount 2", 127, R::minus64, modMatrix456View, "modulation slot 4 amount 2"),
        row (131, "Mod Slot 4 Destination 3", 82, R::listPosition, modMatrix456View, "modulation slot 4 destination 3", N::modDestinations),
        row (132, "Mod Slot 4 Amount 3", 127, R::minus64, modMatrix456View, "modulation slot 4 amount 3"),
        row (133, "Mod Slot 5 Source", 34, R::listPosition, modMatrix456View, "modulation slot 5 source", N::modSources),
        row (134, "Mod Slot 5 Destination 1", 82, R::listPosition, modMatrix456View, "modulation slot 5 destination 1", N::modDestinations),
        row (135, "Mod Slot 5 Amount 1", 127, R::minus64, modMatrix456View, "modulation slot 5 amount 1"),
        row (136, "Mod Slot 5 Destination 2", 82, R::listPosition, modMatrix456View, "modulation slot 5 destination 2", N::modDestinations),
        row (137, "Mod Slot 5 Amount 2", 127, R::minus64, modMatrix456View, "modulation slot 5 amount 2"),
        row (138, "Mod Slot 5 Destination 3", 82, R::listPosition, modMatrix456View, "modulation slot 5 destination 3", N::modDestinations),
        row (139, "Mod Slot 5 Amount 3", 127, R::minus64, modMatrix456View, "modulation slot 5 amount 3"),
        row (140, "Mod Slot 6 Source", 34, R::listPosition, modMatrix456View, "modulation slot 6 source", N::modSources),
        row (141, "Mod Slot 6 Destination 1", 82, R::listPosition, modMatrix456View, "modulation slot 6 destination 1", N::modDestinations),
        row (142, "Mod Slot 6 Amount 1", 127, R::minus64, modMatrix456View, "modulation slot 6 amount 1"),
        row (143, "Mod Slot 6 Destination 2", 82, R::listPosition, modMatrix456View, "modulation slot 6 destination 2", N::modDestinations),
        row (144, "Mod Slot 6 Amount 2", 127, R::minus64, modMatrix456View, "modulation slot 6 amount 2"),
        row (145, "Mod Slot 6 Destination 3", 82, R::listPosition, modMatrix456View, "modulation slot 6 destination 3", N::modDestinations),
        row (146, "Mod Slot 6 Amount 3", 127, R::minus64, modMatrix456View, "modulation slot 6 amount 3"),
        row (147, "EG1 Slope", 127, R::minus64, env, "envelope 1 slope"),
        row (148, "EG2 Slope", 127, R::minus64, env, "envelope 2 slope"),
        row (149, "EG3 Slope", 127, R::minus64, env, "envelope 3 slope"),
        row (150, "Phaser Base Frequency", 127, R::value, pcr, "phaser slider"),
        row (151, "Phaser Modulation Speed", 127, R::value, pcr, "phaser slider"),
        row (152, "Phaser Modulation Depth", 127, R::value, pcr, "phaser slider"),
        row (153, "Phaser Feedback", 127, R::minus64, pcr, "phaser bipolar slider"),
        row (154, "Phaser Mix", 127, R::value, pcr, "phaser slider"),
        row (155, "Phaser Modulation Waveshape", 127, R::value, pcr, "phaser slider"),
        reserved (156),
        reserved (157),
        reserved (158),
        reserved (159),
        row (160, "DDL Mode", 1, R::radio, eqdd, "stereo delay mode, two options"),
        row (161, "Delay Time", 127, R::value, eqdd, "stereo delay slider (mix, time or feedback)"),
        row (162, "Delay Feedback", 127, R::value, eqdd, "stereo delay slider (mix, time or feedback)"),
        row (163, "Delay Mix", 127, R::value, eqdd, "stereo delay slider (mix, time or feedback)"),
        noControl (164, "no control in any view"),
        row (165, "Delay Time Sync Mode", 2, R::radio, eqdd, "delay time sync mode, three options; 1 = MIDI clock"),
        row (166, "Delay Time MIDI Clock Beat", 13, R::radio, eqdd, "delay time MIDI clock beat, fourteen options"),
        reserved (167),
        reserved (168),
        reserved (169),
        row (170, "Modulated Delay Time", 127, R::value, pcr, "modulated delay effect slider"),
        row (171, "Effect Mode", 3, R::radio, pcr, "modulated delay effect mode, four options"),
        row (172, "Effect Modulation Speed", 127, R::value, pcr, "modulated delay effect slider"),
        row (173, "Effect Feedback", 127, R::value, pcr, "modulated delay effect slider"),
        row (174, "Effect Modulation Depth", 127, R::value, pcr, "modulated delay effect slider"),
        row (175, "Effect Mix", 127, R::value, pcr, "modulated delay effect slider"),
        reserved (176),
        reserved (177),
        reserved (178),
        row (179, "Panorama", 127, R::value, patchView, "panorama"),
        row (180, "Predelay Time", 127, R::value, pcr, "reverb slider"),
        row (181, "Reverb Time", 127, R::value, pcr, "reverb slider"),
        row (182, "Reverb Damping", 127, R::value, pcr, "reverb slider"),
        row (183, "Reverb Darkness", 127, R::value, pcr, "reverb slider"),
        row (184, "Reverb Mix", 127, R::value, pcr, "reverb slider"),
        row (185, "Distortion Mix", 127, R::value, eqdd, "distortion slider (mix or drive)"),
        row (186, "Distortion Drive", 127, R::value, eqdd, "distortion slider (mix or drive)"),
        row (187, "Distortion Algorithm", 4, R::value, eqdd, "distortion algorithm", N::distortionAlgorithms),
        row (188, "Final Level", 127, R::value, eqdd, "final level after the effects"),
        row (189, "Corner Frequency", 3, R::radio, eqdd, "distortion corner frequency: 0 = 1 kHz, 1 = 2 kHz, 2 = 4 kHz, 3 = 8 kHz"),
        row (190, "Low Shelf Frequency", 127, R::value, eqdd, "EQ low shelf frequency"),
        row (191, "Low Shelf Gain", 127, R::quarterSteps, eqdd, "EQ low shelf gain"),
        row (192, "Mid Peak Frequency", 127, R::value, eqdd, "EQ mid peak frequency"),
        row (193, "Mid Peak Q Factor", 127, R::value, eqdd, "EQ mid peak Q"),
        row (194, "Mid Peak Gain", 127, R::quarterSteps, eqdd, "EQ mid peak gain"),
        row (195, "High Shelf Frequency", 127, R::value, eqdd, "EQ high shelf frequency"),
        row (196, "High Shelf Gain", 127, R::quarterSteps, eqdd, "EQ high shelf gain"),
        row (197, "Formant Mix", 63, R::value, eqdd, "formant filter slider"),
        row (198, "Formant Tune", 127, R::value, eqdd, "formant filter slider"),
        row (199, "Formant Modulation Speed", 127, R::value, eqdd, "formant filter slider"),
        row (200, "Category", 19, R::selectorItem, patchView, "category", N::categories),
        row (201, "Formant Modulation Depth", 127, R::value, eqdd, "formant filter slider"),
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
        // Compares each row's stored index with its position. It runs at compile time through the
        // static_assert below, which lets findParameter and sanitiseParameter index by the byte
        // number directly.
        for (size_t i = 0; i < catalogue.size(); ++i)
            if (catalogue[i].index != static_cast<int> (i))
                return false;
        return true;
    }

    // Stops the build with this message, so a misplaced row cannot be read under the wrong index
    // at run time.
    static_assert (rowsInIndexOrder(), "row i of the catalogue must describe index i");

    // Builds a byte array by applying field to each row in order. It runs at compile time because
    // the catalogue is constexpr, so the lambdas passed in must be usable in constant expressions.
    template <typename Field>
    constexpr std::array<Byte, numPatchParameters> column (Field field)
    {
        // Zero-initialised first; the loop then writes every entry, one per catalogue row.
        std::array<Byte, numPatchParameters> values {};
        for (size_t i = 0; i < values.size(); ++i)
            values[i] = field (catalogue[i]);
        return values;
    }

    // Compile-time copies of the maximum and minimum columns. ParameterMaxima, ParameterMinima and
    // sanitiseParameter read these flat arrays instead of the rows.
    constexpr auto maxima = column ([] (const ParameterInfo& info) { return info.maximum; });
    constexpr auto minima = column ([] (const ParameterInfo& info) { return info.minimum; });
} // namespace

Byte ParameterInfo::defaultValue() const noexcept
{
    // The index range is asserted only in debug builds.
    jassert (index >= 0 && index < numPatchParameters);
    // Reads the same defaults that sanitiseParameter falls back to, so a row's defaultValue is
    // exactly the value that replaces an out-of-range value for that byte.
    return ParameterDefaults()[static_cast<size_t> (index)];
}

// Maps a row's names tag to its table. Each case returns the address of a function-local static,
// so the pointer stays valid for the rest of the program. N::none, the tag of every row without
// names, gives nullptr, which callers must test for. With no default case, a compiler that warns
// on unhandled enumerators flags a new tag left out here.
const juce::StringArray* nameTableFor (ParameterNames names)
{
    switch (names)
    {
        case N::distortionAlgorithms: return &DistortionAlgorithmNames();
        case N::lfoSync: return &LfoSyncNames();
        // One table serves all three LFO shape rows, 90..92; each has maximum 127 against the 128
        // names.
        case N::lfoShapes: return &LfoShapeNames();
        // The source and destination tables serve all six modulation slots, with sources up to 34
        // and destinations up to 82; position 0 of each is "-".
        case N::modSources: return &ModSourceNames();
        case N::modDestinations: return &ModDestinationNames();
        // Shared by Osc 1 Wavetable (28) and Osc 2 Wavetable (44), whose values index
        // wavetableList order.
        case N::wavetables: return &WavetableNames();
        // Category (200) uses the selectorItem rule, as key mode (19) and auxiliary oscillator
        // mode (34) do. The name sits at the value while the combo box item identifier is value +
        // 1.
        case N::categories: return &CategoryNames();
        case N::keyModes: return &KeyModeNames();
        case N::auxOscillatorModes: return &AuxOscillatorModeNames();
        case N::none: break;
    }
    return nullptr;
}

// The catalogue itself, by reference; it is a namespace-scope constant, so the reference stays
// valid for the whole program.
const std::array<ParameterInfo, numPatchParameters>& ParameterCatalogue() noexcept { return catalogue; }

// Returns a pointer into the constant catalogue; the caller never owns it and it stays valid for
// the whole program.
const ParameterInfo* findParameter (int index) noexcept
{
    // Negative or too-large indices give nullptr rather than a row, so callers must test the
    // pointer before use.
    if (index < 0 || index >= numPatchParameters)
        return nullptr;
    // Direct indexing is correct because the static_assert above ensures row i describes byte i.
    return &catalogue[static_cast<size_t> (index)];
}

// Forwards to defaultPatchBytes; defaultValue and sanitiseParameter both read the defaults through
// here.
const std::array<Byte, numPatchParameters>& ParameterDefaults() noexcept { return defaultPatchBytes(); }

// The compile-time column, so ParameterMaxima()[i] equals catalogue[i].maximum for every i.
const std::array<Byte, numPatchParameters>& ParameterMaxima() noexcept { return maxima; }

// Every entry is 0 except bytes 202..223, the name characters, whose minimum is 32.
const std::array<Byte, numPatchParameters>& ParameterMinima() noexcept { return minima; }

// Checks one value for one byte. An index outside the table gives 0. Otherwise a value from 1 up
// to one below the minimum, or any value above the maximum, is replaced by the byte's default
// rather than clamped to the nearest legal value.
int sanitiseParameter (int index, int value) noexcept
{
    if (index < 0 || index >= numPatchParameters)
        return 0;

    // The bounds check above rules out negative indices, so this cast keeps the value; i then
    // indexes the defaults, minima and maxima alike.
    const auto i = static_cast<size_t> (index);
    const int defaultValue = ParameterDefaults()[i];

    // The value > 0 test exempts 0 from the minimum. Only the name rows have a minimum above 0, so
    // for them 0 is kept while 1..31 become the default.
    if (value > 0 && value < static_cast<int> (minima[i]))
        value = defaultValue;

    // Replaced, not clamped: Bend Range (index 6, maximum 12) given 13 returns
    // ParameterDefaults()[6], not 12, while 12 itself is kept.
    if (value > static_cast<int> (maxima[i]))
        value = defaultValue;

    // A value that passes both tests comes back unchanged; for example, the Filter 1 Type byte
    // (maximum 5) keeps 5.
    return value;
}
} // namespace lumo

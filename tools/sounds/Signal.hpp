// A mono sound being made: samples as floats (1.0 is full scale) at a
// sample rate, and the finishing steps every clip of the game goes through
// before it is written.
#pragma once

#include <cstddef>
#include <vector>

namespace fp::sounds {

class Signal {
public:
    static constexpr int kRate = 44100;  // frames per second

    Signal() = default;
    explicit Signal(double seconds, int rate = kRate);

    std::vector<float> samples;
    int rate = kRate;

    double Seconds() const { return static_cast<double>(samples.size()) / rate; }
    size_t At(double seconds) const;  // sample index, clamped to the length

    // Adds `other` starting at `seconds` (grows when it runs past the end).
    void Mix(const Signal& other, double seconds, float gain = 1);

    // The loudest sample's magnitude, 0..
    float Peak() const;
    // Scales so that the peak lies at `decibels` below full scale (−3 dBFS:
    // 0.708). A silent signal stays silent.
    void Normalise(float decibels = -3);
    // Loudness as the ear weighs it, in LUFS-like units (dB of full scale):
    // the signal K-weighted (a high-pass below about 40 Hz and a +4 dB
    // shelf above about 1.7 kHz, as broadcast loudness meters weigh it),
    // its mean square taken over 50 ms blocks, blocks quieter than 10 dB
    // under the mean left out (the pauses of a loop), −0.691 + 10 log10.
    // A clip shorter than a block is one block. −inf for silence.
    double Loudness() const;
    // Scales to `lufs` of Loudness, but never past a peak of
    // `peakLimitDecibels` (a clip that would clip stays at the limit).
    void MatchLoudness(double lufs, float peakLimitDecibels);
    // Linear fades of `seconds` at both ends; the first and last samples
    // end at exactly 0.
    void FadeEnds(double seconds = 0.005);
    // Trims a loop so that its end flows into its start: from the first
    // upward zero crossing (or silent sample) in the first `window` seconds
    // to just before the last one in the last `window` seconds. Unchanged
    // when either end has none.
    void CutToZeroCrossings(double window = 0.05);
};

}  // namespace fp::sounds

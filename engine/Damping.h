#pragma once
// The band split shared by the early reflections' tilt and the tail's damping, and the tail's damping design.

// One-pole low-pass coefficients at 250 Hz and 4 kHz: the corners of the low, mid and high bands.
void bandCoefficients(double fs, float coef[2]) noexcept;

// The tail's per-line damping adds three branches: low-passed at the lower corner, between the corners, and
// above the upper one;
// one-pole slopes overlap far into the neighbouring octaves, so a line given the room's own three gains
// decays the 8 kHz octave with partly the mid gain (a quarter too slowly) and the 125 Hz octave with partly
// the mid gain too. The design solves for the three gains that give each octave, on average over the band as
// an octave filter sees it, the gain the room asks of it. Where the three gains lie far apart (a short room's
// lines lose much of the sound on one pass) the branches' phases add to the magnitude; a second solve takes
// that excess, as it stands at each octave's centre, off the targets.
class DampingDesign
{
public:
    // Octaves at 125 Hz, 1 kHz and 8 kHz; one whose centre lies above 0.4 fs is not there and keeps its gain.
    void prepare(double fs) noexcept;
    // Branch gains for a line whose three octaves should be scaled by target[] on one pass: each at least 0
    // and short of 1 by a quarter of the largest target's loss, which bounds the filter's gain there.
    void branchGains(const float target[3], float gains[3]) const noexcept;

    // The one-pole coefficients of the damping's two corners, as bandCoefficients gives them.
    float corner[2] {};

private:
    double solve[3][3] { { 1, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 } };
    // Each branch's response at each octave's centre (real, imaginary); zero for an octave that is not there.
    double atCentre[3][3][2] {};
};

#pragma once
// The game's sound effects, made from recipes rather than recorded: a few sine tones, filtered
// noise and envelopes each. Deterministic, so a clip is the same on every run.
#include <string>
#include <vector>

namespace rc::synth {

/// Recipes that Synthesise knows.
bool KnownRecipe(const std::string& recipe);
/// Their names, comma-separated, for error messages.
std::string RecipeNames();
/// Mono samples at 44100 Hz, peaking at about 0.7; `pitch` scales every frequency and
/// `seconds` is the clip's length. Empty for an unknown recipe.
std::vector<float> Synthesise(const std::string& recipe, float seconds, float pitch);

}  // namespace rc::synth

// The look every screen shares: palette, text sizes, corner radius, shadow and button heights,
// read from assets/ui/theme.json, and the rounded and shadow pictures made from those values.
// UiFactory applies it, so every builder gets the same look without per-screen code.
#pragma once
#include "platform/core/Math.h"

#include <cstdint>
#include <string>

namespace platform {

struct Theme {
    // --- Palette (straight RGBA) ---
    vec4 panel{0.1f, 0.1f, 0.1f, 0.95f}; // large panels over the world
    vec4 card{0.2f, 0.2f, 0.2f, 1.0f};   // boxes inside a panel (shop items, days, missions)
    vec4 inset{0.0f, 0.0f, 0.0f, 0.3f};  // sunken areas: lists, counters, tracks
    vec4 primary{0.3f, 0.5f, 0.9f, 1.0f};
    vec4 secondary{0.4f, 0.4f, 0.45f, 1.0f};
    vec4 accent{1.0f, 0.8f, 0.2f, 1.0f}; // gold, highlights, slider fills
    vec4 danger{0.85f, 0.25f, 0.2f, 1.0f};
    vec4 success{0.3f, 0.8f, 0.35f, 1.0f};
    vec4 text{1.0f};
    vec4 textMuted{0.7f, 0.7f, 0.7f, 1.0f};
    vec4 shade{0.0f, 0.0f, 0.0f, 0.6f}; // behind modal forms
    vec4 shadow{0.0f, 0.0f, 0.0f, 0.5f};

    // --- Text, in reference units (1080 lines) ---
    float titleSize = 64, headingSize = 44, bodySize = 34, smallSize = 26, buttonTextSize = 38;
    /// Text that shrinks to fit stops here.
    float minimumTextSize = 14;
    vec2 textShadowOffset{0.0f, -3.0f};
    float textShadowAlpha = 0.5f;

    // --- Shapes, in reference units ---
    float cornerRadius = 24, smallCornerRadius = 12;
    vec2 shadowOffset{0.0f, -8.0f};
    float shadowBlur = 18;
    float buttonHeight = 96, smallButtonHeight = 80;
    /// Buttons stay at least this many window pixels tall on a 720-line window.
    float minimumTouchPixels = 48;

    /// The theme in use: the last one loaded, or the shipped file on first use (the values
    /// above, after one error line, if that cannot be read).
    static const Theme& Current();
    /// Reads and checks a theme file; on success it becomes the current theme. A problem
    /// gives `error` as one line "file: key: problem" and leaves the current theme as it was.
    static bool Load(const std::string& path, std::string& error);
    static bool Parse(const std::string& text, const std::string& source, Theme& out, std::string& error);
    static std::string DefaultPath();

    // --- Pictures, made on first use and again after ImageRegistry::Clear ---
    /// A white rounded square to draw sliced; its border is `kPictureRadius` pixels.
    static uint32_t RoundedPicture();
    /// The same with a lighter top and a darker bottom lip: buttons.
    static uint32_t ButtonPicture();
    /// A soft black rounded square; its border is `kPictureRadius + kShadowPixels` pixels.
    static uint32_t ShadowPicture();
    static constexpr int kPictureRadius = 32;
    static constexpr int kShadowPixels = 24;
};

} // namespace platform

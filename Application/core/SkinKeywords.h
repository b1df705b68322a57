// Application core: the values of the skin keywords for alignment, scaling and effects. Skins store
// the keywords as text (CUtil::StringToAlign and its relatives convert); the program works with these.
#pragma once

/// Where content sits in its rectangle: bit flags in three rows (top 1-4, middle 16-64, bottom
/// 256-1024); an alignment is always exactly one of the nine values.
enum Align
{
    ALIGN_TOP_LEFT = 1,
    ALIGN_TOP_CENTER = 2,
    ALIGN_TOP_RIGHT = 4,
    ALIGN_CENTER_LEFT = 16,
    ALIGN_CENTER = 32,
    ALIGN_CENTER_RIGHT = 64,
    ALIGN_BOTTOM_LEFT = 256,
    ALIGN_BOTTOM_CENTER = 512,
    ALIGN_BOTTOM_RIGHT = 1024,
};

/// How a picture fills its rectangle.
enum Scaling
{
    SCALING_NONE = 0,
    SCALING_STRETCH = 1,
    SCALING_UNIFORM = 2,
    SCALING_TILE = 3,
};

/// How text is drawn.
enum Effect
{
    EFFECT_NORMAL = 0,
    EFFECT_SHADOW = 1,
    EFFECT_BORDER = 2,
};

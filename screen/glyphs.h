// Code page 437 bytes of the frame lines and arrows the views draw. They are
// char so they go into text buffers (snprintf, memset) as they are; the cell
// writers take the low byte, so they go into cells unchanged as well.
#pragma once

namespace Glyph {

// Single-line frame.
constexpr char SingleTopLeft = '\xDA';      // ┌
constexpr char SingleTopRight = '\xBF';     // ┐
constexpr char SingleBottomLeft = '\xC0';   // └
constexpr char SingleBottomRight = '\xD9';  // ┘
constexpr char SingleHorizontal = '\xC4';   // ─
constexpr char SingleVertical = '\xB3';     // │
constexpr char SingleTeeLeft = '\xC3';      // ├ left end of a rule across a frame
constexpr char SingleTeeRight = '\xB4';     // ┤ right end of a rule across a frame

// Double-line frame.
constexpr char DoubleTopLeft = '\xC9';      // ╔
constexpr char DoubleTopRight = '\xBB';     // ╗
constexpr char DoubleBottomLeft = '\xC8';   // ╚
constexpr char DoubleBottomRight = '\xBC';  // ╝
constexpr char DoubleHorizontal = '\xCD';   // ═
constexpr char DoubleVertical = '\xBA';     // ║

// A single rule across a double frame: its left and right ends.
constexpr char DoubleSingleTeeLeft = '\xC7';   // ╟
constexpr char DoubleSingleTeeRight = '\xB6';  // ╢

// Blocks and shades, for bars.
constexpr char FullBlock = '\xDB';   // █
constexpr char DarkShade = '\xB2';   // ▓
constexpr char LightShade = '\xB0';  // ░

// Scroll markers.
constexpr char ArrowUp = '\x18';    // ↑
constexpr char ArrowDown = '\x19';  // ↓

}  // namespace Glyph

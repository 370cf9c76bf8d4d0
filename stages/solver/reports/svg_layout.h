// Room for text in the drawing: how wide a text is set, titles broken into lines that fit the
// panel, and the space taken by labels so that a new label does not cover an earlier one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orv::solver {

// Pixels that `text` (UTF-8) takes when set at `size` pixels: as wide as DejaVu Sans, the
// widest of the usual sans-serif fonts, sets it or a little wider, so that text estimated to
// fit does fit whichever font the viewer picks.
double TextWidth(std::string_view text, double size, bool bold = false);

// `text` broken at blanks into lines no wider than `width`; a word wider than a whole line is
// cut between characters.
std::vector<std::string> WrapText(std::string_view text, double width, double size,
                                  bool bold = false);

// A rectangle in pixels, y downwards.
struct Box {
    double left, top, right, bottom;
};

// The boxes taken in a panel of `width` by `height` pixels. A grid of cells keeps each test as
// quick in a panel of thousands of labels as in one of ten.
class LabelSpace {
  public:
    LabelSpace(double width, double height);

    // Whether `box` lies inside the panel and overlaps no box taken so far.
    bool Free(const Box& box) const;
    void Take(const Box& box);

  private:
    struct Cells {
        int first, last, top, bottom; // columns and rows, inclusive
    };
    Cells CellsOf(const Box& box) const;

    double width_, height_;
    int columns_, rows_;
    std::vector<std::vector<Box>> cells_;
};

} // namespace orv::solver

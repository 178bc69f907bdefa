#pragma once

#include <QString>

#include <vector>

class QPainter;

// A picture of the set, drawn on a 24 x 24 canvas (the painter is scaled to
// the size being rendered).
struct Glyph
{
    QString name;
    void (*draw)(QPainter& painter);
};

const std::vector<Glyph>& AllGlyphs();

// The program's icon, rendered at the sizes window systems ask for.
const Glyph& ProgramGlyph();

// The element grid: the 3D view's elements that the player's ship's hit test may meet, filed by place
// on a grid of cubes, so that the test looks only at those near the move (and at the few whose test
// could say anything from afar). It hears of every element the view puts in a bucket, moves, changes
// the points of or gives back; an element's matrix is read when the element is moved and may turn in
// between, but not grow or shrink.
#pragma once

#include <cstdint>
#include <vector>

#include "math/fixmath.h"

struct ViewElement;

// Into elements, each once and in no set order: every element in a bucket whose hit test
// (hit_polygon_element or hit_shape_element) can answer a hit for the move from position; others may
// be there too. The first ask reads every bucket.
void elementgrid_candidates(const Vector3& position, const Vector3& move, std::vector<ViewElement*>* elements);
// Forgets every element filed (the buckets were emptied by hand); the next ask reads every bucket again.
void elementgrid_reset();

// The running frame of an animated map object. Objects of animation kind 1
// advance one frame each time their FrameDelay has passed; the object that
// drives a linked group steps the group's other parts with it, so that a
// many-celled animation stays in step. Every painter of map objects (the
// scene and the radar) steps through here, so the map's animation advances
// whichever of them draws it.
#pragma once
#include <cstdint>

class TMap;
class TObjectDataList;

// The frame to draw for the object on map cell (x, y) at tick (the cell's
// ObjectFrame); steps it, and its group when it drives one, when due. 0
// without a cell or an object.
int32_t StepMapObjectFrame(TMap& map, const TObjectDataList& objects, int32_t x, int32_t y, int32_t tick);

#pragma once

// The three programs share one library; each main announces its edition.
enum class Edition { Full = 0, Middle = 1, Small = 2 };

Edition edition();
void setEdition(Edition e);

// Convenience tests used wherever a part of the program is edition-bound.
inline bool hasLevelMeter() { return edition() == Edition::Full; }
inline bool hasRecording() { return edition() != Edition::Small; }

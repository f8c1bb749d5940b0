#include "main/MainWindow.h"

void tdMain::FeedMeter(const tWaveFormat &, const uint8_t *, const uint8_t *, std::size_t)
{
}

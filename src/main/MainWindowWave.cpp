#include "main/MainWindow.h"

void tdMain::AudioRecRecord(const tWaveFormat &, const uint8_t *, const uint8_t *, std::size_t)
{
}

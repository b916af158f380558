// Popup windows: a framed blank rectangle with a drop shadow, each resting
// on its own saved screen.
#pragma once

int openWindow(int row, int col, int width, int height);
int closeWindow();
void shadowCell(int row, int col);
// Longest line and number of lines of a 0x0A-separated text.
void measureText(const char* text, int* width, int* lines);

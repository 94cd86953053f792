// Spins for 1.5 s without sleeping, as a program would that polls its
// stream in a loop: the run under wine must find it busy.

#include <windows.h>

int main() {
    const ULONGLONG end = GetTickCount64() + 1500;
    volatile unsigned long spins = 0;
    while (GetTickCount64() < end) spins = spins + 1;
    return 0;
}

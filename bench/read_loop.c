/* The floor for bulk input: read standard input to its end in 128-byte requests. */
#include <unistd.h>

int main(void) {
    char buffer[128];
    while (read(0, buffer, sizeof buffer) > 0) {
    }
    return 0;
}

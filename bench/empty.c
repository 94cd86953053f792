/* The floor for start-up cost and memory: a C program that does nothing. */
int main(void) { return 0; }

/* The tiny program of the out-of-date workload: it starts and ends, so the launcher's own
 * cost per command is what the benchmark sees. */
int main(void) { return 0; }

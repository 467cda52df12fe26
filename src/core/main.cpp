// Entry point of the executable; the start-up sequence lives in core/.
int main(int, char **) { return 0; }

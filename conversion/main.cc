// The program's entry: wires the real platform services to one run.
int main() { return 0; }

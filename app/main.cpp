// The one executable: patcher and game modes.
int main() { return 0; }

#include <iostream>

int main() {
    std::cerr << "corvane-publish: no command given\n";
    return 2;
}

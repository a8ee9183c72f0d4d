// Headless backend: placeholder translation unit until the runner lands.
namespace Ornel::Headless {
int Placeholder() { return 0; }
} // namespace Ornel::Headless

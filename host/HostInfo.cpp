// Placeholder translation unit of the host library; the host object and services live beside it.
namespace host {
const char* Name() { return "zorhost"; }
} // namespace host

#pragma once
// Whether this is a development build: debug panels and objects meant for developers exist only in
// one. The build decides the default (CMake option PELLWICK_DEVELOPMENT_BUILD: on in the debug and
// sanitizer presets, off in release); `pellwick --dev` turns it on in any build.
namespace Engine {

/// True in a development build.
bool IsDevelopmentBuild();
/// Overrides the build's default for the rest of the run (the --dev flag; tests set both ways).
void SetDevelopmentBuild(bool development);
/// What the build was configured with, whatever SetDevelopmentBuild said since.
bool BuiltAsDevelopment();

}  // namespace Engine

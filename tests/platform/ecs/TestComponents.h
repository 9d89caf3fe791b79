#pragma once
// Small component records shared by the ecs tests.

namespace EcsTest {

struct A {
    int Value = 0;
};
struct B {
    int Value = 0;
};
/// Excluded by the filters under test.
struct C {};
/// Has a non-zero default, so "added default-valued" is visible.
struct Health {
    int Value = 100;
};
/// Two fields written by two different producers.
struct Score {
    int FromGates = 0;
    int FromDoors = 0;
};
struct Marker {};

}  // namespace EcsTest

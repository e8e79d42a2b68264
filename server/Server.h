#pragma once
// Placeholder: the stand-in server is being written.
namespace server {}

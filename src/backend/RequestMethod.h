#pragma once

// The HTTP method of a described request. Every builder uses Post; the others exist for the
// sending rules.
enum class RequestMethod { Post, Get, Put, Delete };

#pragma once
// The vertex records every drawing part uploads, and for each the table that tells GL where its
// attributes lie. Locations are fixed program-wide: position 0, texCoord 1, color 2 (every program
// binds these names to these locations before linking).
#include "render/gl/GLFunctions.h"
#include "render/value/ValueTypes.h"

#include <cstddef>
#include <cstdint>

struct VertexAttribute
{
	GLuint location;
	GLuint components;
	GLenum type;
	uint64_t offset;
};

enum VertexLocation : GLuint
{
	PositionLocation = 0,
	TexCoordLocation = 1,
	ColorLocation = 2,
};

// Quads, batches, bitmaps and windows. Texture coordinates are in texels.
struct Vertex
{
	Vec2 pos;
	Vec2 texPos;
	Vec4 color{1, 1, 1, 1};
};

// Textured only: the sprite wave effect, planes, tilemaps.
struct TexVertex
{
	Vec2 pos;
	Vec2 texPos;
};

// Untextured: the tilemap flash cells.
struct ColorVertex
{
	Vec2 pos;
	Vec4 color{1, 1, 1, 1};
};

// Geometry: the position is already in clip space and the texture coordinate normalised.
struct GeometryVertex
{
	Vec4 pos;
	Vec2 texPos;
	Vec4 color;
};

static_assert(sizeof(Vertex) == 32 && offsetof(Vertex, texPos) == 8 && offsetof(Vertex, color) == 16);
static_assert(sizeof(TexVertex) == 16 && offsetof(TexVertex, texPos) == 8);
static_assert(sizeof(ColorVertex) == 24 && offsetof(ColorVertex, color) == 8);
static_assert(sizeof(GeometryVertex) == 40 && offsetof(GeometryVertex, texPos) == 16 &&
              offsetof(GeometryVertex, color) == 24);

// VertexLayout<V>::attributes: the attribute table of the vertex kind V.
template <typename V> struct VertexLayout;

template <> struct VertexLayout<Vertex>
{
	static constexpr VertexAttribute attributes[] = {
	    {ColorLocation, 4, GL_FLOAT, offsetof(Vertex, color)},
	    {PositionLocation, 2, GL_FLOAT, offsetof(Vertex, pos)},
	    {TexCoordLocation, 2, GL_FLOAT, offsetof(Vertex, texPos)},
	};
};

template <> struct VertexLayout<TexVertex>
{
	static constexpr VertexAttribute attributes[] = {
	    {PositionLocation, 2, GL_FLOAT, offsetof(TexVertex, pos)},
	    {TexCoordLocation, 2, GL_FLOAT, offsetof(TexVertex, texPos)},
	};
};

template <> struct VertexLayout<ColorVertex>
{
	static constexpr VertexAttribute attributes[] = {
	    {ColorLocation, 4, GL_FLOAT, offsetof(ColorVertex, color)},
	    {PositionLocation, 2, GL_FLOAT, offsetof(ColorVertex, pos)},
	};
};

template <> struct VertexLayout<GeometryVertex>
{
	static constexpr VertexAttribute attributes[] = {
	    {PositionLocation, 4, GL_FLOAT, offsetof(GeometryVertex, pos)},
	    {TexCoordLocation, 2, GL_FLOAT, offsetof(GeometryVertex, texPos)},
	    {ColorLocation, 4, GL_FLOAT, offsetof(GeometryVertex, color)},
	};
};

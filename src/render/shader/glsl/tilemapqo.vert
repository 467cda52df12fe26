// Version-2/3 tilemap: the horizontally animated tiles (9 x 32 by 12 x 32) step right, the
// vertically animated ones (columns 12 to 16 of 32) step down. Both regions are tested on the
// coordinate as given: a tile moved right by the first shift must not also move down.
uniform mat4 projMat;
uniform vec2 texSizeInv;
uniform vec2 translation;
uniform vec2 aniOffset;

attribute vec2 position;
attribute vec2 texCoord;

varying vec2 v_texCoord;

void main()
{
	vec2 tex = texCoord;
	if (texCoord.x <= 288.0 && texCoord.y <= 384.0)
		tex.x += aniOffset.x;
	if (texCoord.x >= 384.0 && texCoord.x <= 512.0 && texCoord.y <= 384.0)
		tex.y += aniOffset.y;

	gl_Position = projMat * vec4(position + translation, 0.0, 1.0);
	v_texCoord = tex * texSizeInv;
}

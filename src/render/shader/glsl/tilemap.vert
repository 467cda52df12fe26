// Version-1 tilemap: the autotile area (96 wide, 7 x 128 high) holds frame 0; the other three
// frames lie to its right, 96 pixels apart.
uniform mat4 projMat;
uniform vec2 texSizeInv;
uniform vec2 translation;
uniform float aniIndex;

attribute vec2 position;
attribute vec2 texCoord;

varying vec2 v_texCoord;

void main()
{
	vec2 tex = texCoord;
	if (tex.x <= 96.0 && tex.y <= 896.0)
		tex.x += aniIndex * 96.0;

	gl_Position = projMat * vec4(position + translation, 0.0, 1.0);
	v_texCoord = tex * texSizeInv;
}

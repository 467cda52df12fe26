// Positions arrive in clip space and texture coordinates already normalised.
attribute vec4 position;
attribute vec2 texCoord;
attribute vec4 color;

varying vec2 v_texCoord;
varying vec4 v_color;

void main()
{
	gl_Position = position;
	v_texCoord = texCoord;
	v_color = color;
}
